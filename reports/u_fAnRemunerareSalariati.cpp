#include "reports/u_fAnRemunerareSalariati.h"

#include "ui_u_fAnRemunerareSalariati.h"

TfAnRemunerareSalariati::TfAnRemunerareSalariati(QWidget* owner, TdmCon* dataModule)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::TfAnRemunerareSalariati>()), dmCon(dataModule)
{
    ui->setupUi(this);
}

TfAnRemunerareSalariati::~TfAnRemunerareSalariati() = default;
