#pragma once

class QFileDialog;
class QLabel;
class QWidget;

// The save dialog of a report window: Qt's own dialog, so that it looks and behaves the same
// everywhere and can be driven in tests; no overwrite question (the export replaces the file).
QFileDialog* createSaveDialog(QWidget* window);

// The export line at the bottom of a report window: the labels sized to their texts (the path
// label kept clear of its caption whatever the font's width), and the line kept at its distance
// from the bottom edge when the window is resized.
void layOutExportLine(QWidget* exportButton, QLabel* caption, QLabel* lastFileLabel);
