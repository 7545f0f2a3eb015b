#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TfAnRemunerareSalariati;
}
class TdmCon;

class TfAnRemunerareSalariati : public QWidget {
    Q_OBJECT

public:
    // An owned window of the main window: no taskbar entry, kept in front of its owner.
    TfAnRemunerareSalariati(QWidget* owner, TdmCon* dataModule);
    ~TfAnRemunerareSalariati() override;

private:
    std::unique_ptr<Ui::TfAnRemunerareSalariati> ui;
    TdmCon* dmCon;
};
