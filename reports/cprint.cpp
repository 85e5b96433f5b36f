#include "reports/cprint.h"

#include "link/loggerrecord.h"

#include <QDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

namespace {
constexpr int kFontPoints = 11;
constexpr qreal kLineSpacing = 1.6;
const char *const kProduct = "VentraPlus 1.16.59";

void SetUp(QPrinter &printer, QPageSize::PageSizeId paper)
{
    printer.setPageSize(QPageSize(paper));
    printer.setPageOrientation(QPageLayout::Portrait);
}
} // namespace

CPrint::CPrint(QWidget *parent, DialogRunner runDialog)
    : QObject(parent), m_parent(parent), m_runDialog(std::move(runDialog))
{
}

CPrint::~CPrint() = default;

void CPrint::ShowPreview(const LoggerRecord *record)
{
    if (record == nullptr)
        return;
    m_record = record;
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, QPageSize::Letter);
    QPrintPreviewDialog dialog(&printer, m_parent);
    dialog.setWindowFlags(Qt::Window);
    dialog.setWindowTitle(record->serialNumber);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &CPrint::PrintPreview);
    Run(dialog);
    m_record = nullptr;
}

void CPrint::Print(const LoggerRecord *record)
{
    if (record == nullptr)
        return;
    m_record = record;
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, QPageSize::A4);
    QPrintDialog dialog(&printer, m_parent);
    if (Run(dialog) == QDialog::Accepted) {
        if (dialog.printRange() == QAbstractPrintDialog::AllPages)
            PaintReport(&printer, 0, 0);
        else
            PaintReport(&printer, dialog.fromPage(), dialog.toPage());
    }
    m_record = nullptr;
}

bool CPrint::SavePdf(const QString &path, const LoggerRecord *record)
{
    if (record == nullptr || path.isEmpty())
        return false;
    m_record = record;
    QPrinter printer(QPrinter::HighResolution);
    SetUp(printer, QPageSize::A4);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const bool painted = PaintReport(&printer, 0, 0);
    m_record = nullptr;
    return painted;
}

void CPrint::PrintPreview(QPrinter *printer)
{
    PaintReport(printer, 0, 0);
}

bool CPrint::PaintReport(QPrinter *printer, int first, int last)
{
    if (printer == nullptr || m_record == nullptr)
        return false;
    if (first == 0 && last == 0) {
        first = 1;
        last = kPageCount;
    }
    first = std::max(first, 1);
    last = std::min(last, kPageCount);
    // Beginning the painter creates the output; a file that cannot be
    // created fails here.
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer->newPage();
        PaintSummaryPage(painter, *printer);
    }
    return painter.end();
}

void CPrint::PaintSummaryPage(QPainter &painter, const QPrinter &printer) const
{
    const LoggerRecord &record = *m_record;
    QFont font = painter.font();
    font.setPointSize(kFontPoints);
    painter.setFont(font);
    const qreal line = painter.fontMetrics().height() * kLineSpacing;
    const int readings = record.channelCount > 0 ? record.sampleCount / record.channelCount : 0;
    const QStringList lines{
        QString::fromLatin1(kProduct),
        QString(),
        tr("Serial number: %1").arg(record.serialNumber),
        tr("Product: %1").arg(record.productCode),
        tr("Description: %1").arg(record.description),
        tr("Trip: %1").arg(record.tripCount),
        tr("Start: %1").arg(record.startTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
        tr("Interval: %1 s").arg(record.intervalSeconds),
        tr("Readings: %1").arg(readings),
    };
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    qreal y = line;
    for (const QString &text : lines) {
        painter.drawText(QPointF(0, y), text);
        y += line;
        if (y > page.height())
            break;
    }
}

int CPrint::Run(QDialog &dialog)
{
    return m_runDialog ? m_runDialog(dialog) : dialog.exec();
}
