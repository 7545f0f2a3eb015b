#pragma once

#include "db/PgQuery.h"
#include "reports/ReportGrid.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TfAnalizaStat;
}
namespace grid {
class GridView;
}
namespace platform {
class LinkLabel;
}
class QFileDialog;
class QLabel;
class QPushButton;
class ReportLoader;
class TdmCon;
class WorkbookExport;

// The payroll statement window: the current payroll calculation, one row per employee line, in
// the report grid; "Prezinta date" loads or re-runs it, "Export Excel" writes the grid's view.
class TfAnalizaStat : public QWidget {
    Q_OBJECT

public:
    // An owned window of the main window: no taskbar entry, kept in front of its owner.
    TfAnalizaStat(QWidget* owner, TdmCon* dataModule);
    ~TfAnalizaStat() override;

    db::PgQuery dsAnalizaStat;
    grid::GridView* cxGrid1;
    QPushButton* cxButton2;
    QPushButton* cxButton1;
    QLabel* Label6;
    platform::LinkLabel* LabelPathSave;
    QFileDialog* SaveDialog1;

    void cxButton2Click();
    void cxButton1Click();
    void LabelPathSaveClick();

private:
    std::unique_ptr<Ui::TfAnalizaStat> ui;
    TdmCon* dmCon;
    ReportDataSource* dsouAnalizaStat;
    ReportLoader* m_loader;
    WorkbookExport* m_export;
};
