#pragma once

class QFileDialog;
class QWidget;

// The save dialog of a report window: Qt's own dialog, so that it looks and behaves the same
// everywhere and can be driven in tests; no overwrite question (the export replaces the file).
QFileDialog* createSaveDialog(QWidget* window);
