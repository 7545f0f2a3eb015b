#pragma once

#include "db/PgQuery.h"
#include "reports/ReportGrid.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfAnRemunerareSalariati;
}
namespace grid {
class GridView;
}
namespace platform {
class LinkLabel;
}
class QDateEdit;
class QFileDialog;
class QLabel;
class QPushButton;
class ReportLoader;
class TdmCon;
class WorkbookExport;

// The remuneration history window: the history rows of a chosen date range in the report grid,
// with the footer total of paid free hours; "Export Excel" writes the grid's view.
class TfAnRemunerareSalariati : public QWidget {
    Q_OBJECT

public:
    // An owned window of the main window: no taskbar entry, kept in front of its owner.
    TfAnRemunerareSalariati(QWidget* owner, TdmCon* dataModule);
    ~TfAnRemunerareSalariati() override;

    db::PgQuery dsAnalizaIstStat;
    grid::GridView* cxGrid1;
    QDateEdit* cxDateEditDataIncep;
    QDateEdit* cxDateEditDataSfarsit;
    QPushButton* cxButton2;
    QPushButton* cxButton3;
    QLabel* Label11;
    QLabel* Label15;
    QLabel* Label2;
    platform::LinkLabel* Label1;
    QFileDialog* SaveDialog1;

    void FormCreate();
    void cxButton2Click();
    void cxButton3Click();
    void Label1Click();

private:
    std::unique_ptr<Ui::TfAnRemunerareSalariati> ui;
    TdmCon* dmCon;
    ReportDataSource* dsouAnalizaIstStat;
    ReportLoader* m_loader;
    WorkbookExport* m_export;
};
