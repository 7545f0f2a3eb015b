#pragma once

#include "db/PgQuery.h"
#include "ui_u_fAnalizaStat.h"

#include <QWidget>

class QFileDialog;
class ReportController;
class TdmCon;

// The payroll statement window: the current payroll calculation, one row per employee line, in
// the report grid; "Prezinta date" loads or re-runs it, "Export Excel" writes the grid's view.
class TfAnalizaStat : public QWidget, public Ui::TfAnalizaStat {
    Q_OBJECT

public:
    // An owned window of the main window: no taskbar entry, kept in front of its owner.
    TfAnalizaStat(QWidget* owner, TdmCon* dataModule);
    ~TfAnalizaStat() override;

    db::PgQuery dsAnalizaStat;
    QFileDialog* SaveDialog1;

    void cxButton2Click();
    void cxButton1Click();
    void LabelPathSaveClick();

private:
    TdmCon* dmCon;
    ReportController* m_report;
};
