#include "reports/u_fAnalizaStat.h"

#include "ui_u_fAnalizaStat.h"

TfAnalizaStat::TfAnalizaStat(QWidget* owner, TdmCon* dataModule)
    : QWidget(owner, Qt::Window), ui(std::make_unique<Ui::TfAnalizaStat>()), dmCon(dataModule)
{
    ui->setupUi(this);
}

TfAnalizaStat::~TfAnalizaStat() = default;
