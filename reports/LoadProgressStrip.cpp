#include "reports/LoadProgressStrip.h"

#include "platform/Anchors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

constexpr int tickMilliseconds = 250;
constexpr int gapAboveStrip = 2;

} // namespace

LoadProgressStrip::LoadProgressStrip(QWidget* grid)
    : QFrame(grid->parentWidget()),
      m_grid(grid),
      m_label(new QLabel(this)),
      m_cancel(new QPushButton(QStringLiteral("Anulare"), this))
{
    setObjectName(QStringLiteral("loadProgressStrip"));
    setAccessibleName(QStringLiteral("Incarcare date"));
    setFrameShape(QFrame::StyledPanel);
    m_label->setObjectName(QStringLiteral("loadProgressText"));
    // Plain text: the label shows numbers only, but never reads anything as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_cancel->setObjectName(QStringLiteral("loadCancelButton"));
    m_cancel->setAccessibleName(QStringLiteral("Anulare incarcare"));
    m_cancel->setAutoDefault(false);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancel, &QPushButton::clicked, this, &LoadProgressStrip::cancelRequested);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->addWidget(m_label, 1);
    layout->addWidget(m_cancel);

    const QRect g = grid->geometry();
    setGeometry(g.x(), g.bottom() + 1 - kHeight, g.width(), kHeight);
    platform::anchor(this, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    hide();

    m_tick.setInterval(tickMilliseconds);
    connect(&m_tick, &QTimer::timeout, this, &LoadProgressStrip::showProgress);
}

void LoadProgressStrip::begin()
{
    m_rows = 0;
    m_elapsed.start();
    showProgress();
    platform::setBottomInset(m_grid, kHeight + gapAboveStrip);
    raise();
    show();
    m_tick.start();
}

void LoadProgressStrip::setRows(qint64 rows)
{
    m_rows = rows;
}

void LoadProgressStrip::end()
{
    m_tick.stop();
    hide();
    platform::setBottomInset(m_grid, 0);
}

QString LoadProgressStrip::progressText() const
{
    const qint64 seconds = m_elapsed.isValid() ? m_elapsed.elapsed() / 1000 : 0;
    // A statement may keep the server busy for a while before its first row; "0 rows" all that
    // time would read as nothing happening.
    if (m_rows == 0)
        return QStringLiteral("Serverul pregateste datele: %1 s").arg(seconds);
    return QStringLiteral("Se incarca datele: %1 randuri primite, %2 s")
        .arg(QLocale().toString(m_rows))
        .arg(seconds);
}

void LoadProgressStrip::showProgress()
{
    // The label's text is also its accessible name, so a screen reader reads the progress.
    m_label->setText(progressText());
}
