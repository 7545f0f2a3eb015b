#include "reports/u_fAnalizaStat.h"

#include "platform/ErrorDisplay.h"
#include "platform/LinkLabel.h"
#include "reports/ReportExport.h"
#include "reports/ReportLoader.h"
#include "reports/ReportStatements.h"
#include "reports/ReportWindow.h"
#include "session/u_dmCon.h"

TfAnalizaStat::TfAnalizaStat(QWidget* owner, TdmCon* dataModule)
    : QWidget(owner, Qt::Window),
      dsAnalizaStat(QStringLiteral("dsAnalizaStat"), &dataModule->conQel),
      dmCon(dataModule)
{
    setupUi(this);
    SaveDialog1 = createSaveDialog(this);

    configureAnalizaStat(dsAnalizaStat);
    const ReportWindowParts parts{this,      &dsAnalizaStat, cxGrid1,      cxButton2,
                                  cxButton1, Label6,         LabelPathSave};
    dsouAnalizaStat = setUpReportWindow(parts, *dmCon, analizaStatGridColumns(),
                                        QStringLiteral("dsouAnalizaStat"),
                                        {[this] { cxButton2Click(); }, [this] { cxButton1Click(); },
                                         [this] { LabelPathSaveClick(); }});
    const ReportBackgroundWork work = setUpBackgroundWork(parts);
    m_loader = work.loader;
    m_export = work.exporter;
}

TfAnalizaStat::~TfAnalizaStat() = default;

void TfAnalizaStat::cxButton2Click()
{
    // A second press re-runs the open statement, so the grid keeps the user's filter, sorting
    // and grouping over the new rows. A failed re-run keeps the rows shown before.
    m_loader->load();
}

void TfAnalizaStat::cxButton1Click()
{
    exportReport({&dsAnalizaStat, cxGrid1, SaveDialog1, LabelPathSave,
                  QStringLiteral("AnalizaStat_"), m_export});
}

void TfAnalizaStat::LabelPathSaveClick()
{
    openLastExport(*LabelPathSave);
}
