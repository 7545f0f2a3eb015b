#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfAnalizaStat;
}
class TdmCon;

class TfAnalizaStat : public QWidget {
    Q_OBJECT

public:
    // An owned window of the main window: no taskbar entry, kept in front of its owner.
    TfAnalizaStat(QWidget* owner, TdmCon* dataModule);
    ~TfAnalizaStat() override;

private:
    std::unique_ptr<Ui::TfAnalizaStat> ui;
    TdmCon* dmCon;
};
