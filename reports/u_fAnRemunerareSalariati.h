#pragma once

#include "db/PgQuery.h"
#include "ui_u_fAnRemunerareSalariati.h"

#include <QDate>
#include <QWidget>

#include <utility>

class QFileDialog;
class ReportController;
class TdmCon;

// The remuneration history window: the history rows of a chosen date range in the report grid,
// with the footer total of paid free hours; "Export Excel" writes the grid's view.
class TfAnRemunerareSalariati : public QWidget, public Ui::TfAnRemunerareSalariati {
    Q_OBJECT

public:
    // An owned window of the main window: no taskbar entry, kept in front of its owner.
    TfAnRemunerareSalariati(QWidget* owner, TdmCon* dataModule);
    ~TfAnRemunerareSalariati() override;

    db::PgQuery dsAnalizaIstStat;
    QFileDialog* SaveDialog1;

    void FormCreate();
    void cxButton2Click();
    void cxButton3Click();
    void Label1Click();

private:
    TdmCon* dmCon;
    ReportController* m_report;
    // The dates of the rows the grid holds (none before the first load and after a failed one).
    std::pair<QDate, QDate> m_shownRange;
};
