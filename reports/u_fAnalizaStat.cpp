#include "reports/u_fAnalizaStat.h"

#include "platform/ErrorDisplay.h"
#include "platform/LinkLabel.h"
#include "reports/ReportController.h"
#include "reports/definitions/AnalizaStatDefinition.h"
#include "session/u_dmCon.h"

TfAnalizaStat::TfAnalizaStat(QWidget* owner, TdmCon* dataModule)
    : QWidget(owner, Qt::Window),
      dsAnalizaStat(QStringLiteral("dsAnalizaStat"), &dataModule->conQel),
      dmCon(dataModule)
{
    setupUi(this);
    m_report = new ReportController(this, dsAnalizaStat, *dmCon, analizaStatDefinition(),
                                    {cxGrid1, cxButton2, cxButton1, Label6, LabelPathSave});
    SaveDialog1 = m_report->saveDialog();
    connect(cxButton2, &QPushButton::clicked, this,
            platform::guarded([this] { cxButton2Click(); }));
    connect(cxButton1, &QPushButton::clicked, this,
            platform::guarded([this] { cxButton1Click(); }));
    connect(LabelPathSave, &platform::LinkLabel::clicked, this,
            platform::guarded([this] { LabelPathSaveClick(); }));
}

TfAnalizaStat::~TfAnalizaStat() = default;

void TfAnalizaStat::cxButton2Click()
{
    // A second press re-runs the open statement, so the grid keeps the user's filter, sorting
    // and grouping over the new rows. A failed re-run keeps the rows shown before.
    m_report->load();
}

void TfAnalizaStat::cxButton1Click()
{
    m_report->exportReport();
}

void TfAnalizaStat::LabelPathSaveClick()
{
    m_report->openLastFile();
}
