#include "reports/u_fAnRemunerareSalariati.h"

#include "platform/DateBoxWidth.h"
#include "platform/ErrorDisplay.h"
#include "platform/LinkLabel.h"
#include "platform/ShortDate.h"
#include "reports/ReportController.h"
#include "reports/definitions/RemunerareSalariatiDefinition.h"
#include "session/u_dmCon.h"

#include <QDateEdit>
#include <QLineEdit>

#include <stdexcept>

namespace {

// A date box whose text the user has emptied (or left unreadable) holds no date: the load is
// refused rather than sending a made-up date to the database. The date itself is the box's own,
// never its text read back: a short format with a two-digit year would put it a century off.
QDate dateOf(const QDateEdit& box, const char* caption)
{
    if (box.text().trimmed().isEmpty() || !box.hasAcceptableInput())
        throw std::runtime_error(QStringLiteral("Completati %1 cu o data valida")
                                     .arg(QLatin1String(caption))
                                     .toStdString());
    return box.date();
}

} // namespace

TfAnRemunerareSalariati::TfAnRemunerareSalariati(QWidget* owner, TdmCon* dataModule)
    : QWidget(owner, Qt::Window),
      dsAnalizaIstStat(QStringLiteral("dsAnalizaIstStat"), &dataModule->conQel),
      dmCon(dataModule)
{
    setupUi(this);

    // The designed width fits a short numeric date; a format with month names, or a wider
    // font, widens the box and moves what stands beside it rather than cut the year off.
    for (QDateEdit* box : {cxDateEditDataIncep, cxDateEditDataSfarsit}) {
        box->setDisplayFormat(platform::shortDateFormat());
        platform::widenInRow(*box, platform::dateBoxWidthFor(*box));
    }

    for (QLabel* label : {Label11, Label15})
        label->adjustSize();
    m_report = new ReportController(this, dsAnalizaIstStat, *dmCon, remunerareSalariatiDefinition(),
                                    {cxGrid1, cxButton2, cxButton3, Label2, Label1});
    SaveDialog1 = m_report->saveDialog();
    connect(cxButton2, &QPushButton::clicked, this,
            platform::guarded([this] { cxButton2Click(); }));
    connect(cxButton3, &QPushButton::clicked, this,
            platform::guarded([this] { cxButton3Click(); }));
    connect(Label1, &platform::LinkLabel::clicked, this,
            platform::guarded([this] { Label1Click(); }));
    FormCreate();
}

TfAnRemunerareSalariati::~TfAnRemunerareSalariati() = default;

void TfAnRemunerareSalariati::FormCreate()
{
    const QDate today = QDate::currentDate();
    cxDateEditDataIncep->setDate(today);
    cxDateEditDataSfarsit->setDate(today);
}

void TfAnRemunerareSalariati::cxButton2Click()
{
    const QDate first = dateOf(*cxDateEditDataIncep, "data de inceput");
    const QDate last = dateOf(*cxDateEditDataSfarsit, "data de sfarsit");
    db::PgParam& firstParam = dsAnalizaIstStat.paramByName(QStringLiteral("pDataIncep"));
    db::PgParam& lastParam = dsAnalizaIstStat.paramByName(QStringLiteral("pDataSf"));
    // The rows shown stay until the new ones are in. A cancelled load leaves them with the dates
    // they were loaded with, in the parameters (the navigator's Refresh re-runs those) and in the
    // date boxes, so that the window never shows one range's dates over another's rows and an
    // export writes the rows the boxes name. A failed load empties the grid, as the closed
    // query of a failed load always has.
    const db::PgParam shownFirst = firstParam;
    const db::PgParam shownLast = lastParam;
    const std::pair<QDate, QDate> shownRange = m_shownRange;
    firstParam.setDate(first);
    lastParam.setDate(last);
    m_shownRange = {first, last};
    m_report->load({[this] {
                        dsAnalizaIstStat.close();
                        m_shownRange = {};
                    },
                    [this, shownFirst, shownLast, shownRange] {
                        dsAnalizaIstStat.paramByName(QStringLiteral("pDataIncep")) = shownFirst;
                        dsAnalizaIstStat.paramByName(QStringLiteral("pDataSf")) = shownLast;
                        m_shownRange = shownRange;
                        if (shownRange.first.isValid()) {
                            cxDateEditDataIncep->setDate(shownRange.first);
                            cxDateEditDataSfarsit->setDate(shownRange.second);
                        }
                    }});
}

void TfAnRemunerareSalariati::cxButton3Click()
{
    m_report->exportReport();
}

void TfAnRemunerareSalariati::Label1Click()
{
    m_report->openLastFile();
}
