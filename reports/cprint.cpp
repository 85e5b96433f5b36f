#include "reports/cprint.h"

#include "reports/glyphtext.h"
#include "reports/pdfheap.h"
#include "views/fontfamilies.h"
#include "views/plotrender.h"

#include <QDateTime>
#include <QDialog>
#include <QFontMetrics>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

// Report lengths are given in units of 1/1200 inch.
constexpr double kUnitsPerInch = 1200.0;
// The logo is drawn 4 units a picture pixel; should it fail to load, the
// header keeps the place of the 640 x 175 picture.
constexpr double kLogoUnitsPerPixel = 4.0;
constexpr QSize kLogoSize(640, 175);
constexpr double kHeaderPenUnits = 16.0;
constexpr double kHeaderGapUnits = 100.0;
constexpr double kLampUnits = 360.0;
constexpr double kLampStepUnits = 500.0;
constexpr double kFooterLiftUnits = 600.0;
constexpr double kFooterPageUnits = 1800.0;
constexpr double kComplianceEndUnits = 2000.0;
constexpr double kSpecificationGapUnits = 100.0;
constexpr double kAlarmsGapUnits = 200.0;
constexpr double kPlotFootUnits = 800.0;
// Room left between a plot and the footer below it.
constexpr double kPlotFooterGapUnits = 100.0;
const QColor kGrey(200, 200, 200);
const QColor kGreyBand(200, 200, 200, 128);

// The five alarm lamps of the header: label, status word bits that light
// it, colour lit. The middle one is green while no alarm bit is set.
struct Lamp {
    const char *label;
    quint32 bits;
    QColor lit;
};
constexpr quint32 kAnyAlarm = 0x1E;
const Lamp kLamps[] = {
    {"LL", 0x10, QColor(100, 100, 255)}, {"L", 0x08, QColor(100, 100, 255)}, {"", kAnyAlarm, QColor(100, 255, 100)},
    {"H", 0x04, QColor(255, 100, 100)},  {"HH", 0x02, QColor(255, 100, 100)},
};

int Trunc(double value)
{
    return int(std::trunc(value));
}

} // namespace

// The logo lives in this static library; the resource is registered by
// name before a header loads it. Q_INIT_RESOURCE declares its function at
// the enclosing scope, so this one stays out of any namespace.
static void InitReportPictures()
{
    Q_INIT_RESOURCE(reportpictures);
}

CPrint::CPrint(QWidget *parent, DialogRunner runDialog)
    : QObject(parent), m_parent(parent), m_runDialog(std::move(runDialog))
{
    InitReportPictures();
}

CPrint::~CPrint() = default;

void CPrint::SetSources(ReportSources sources)
{
    m_sources = std::move(sources);
}

namespace {
void SetUpA4(QPrinter &printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}
} // namespace

void CPrint::ShowPreview(const LoggerRecord::Readings *recording)
{
    if (recording == nullptr)
        return;
    m_recording = recording;
    QPrinter printer(QPrinter::HighResolution);
    // The same paper as the print and the PDF, so the preview shows their
    // pages.
    SetUpA4(printer);
    QPrintPreviewDialog dialog(&printer, m_parent);
    // A window's buttons to enlarge the pages, but of the dialog type: a
    // window manager keeps a dialog in front of the window it belongs to,
    // a plain window it may put behind it.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinMaxButtonsHint);
    dialog.setWindowTitle(recording->recorded.serialNumber);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &CPrint::PrintPreview);
    Run(dialog);
    m_recording = nullptr;
}

void CPrint::Print(const LoggerRecord::Readings *recording)
{
    if (recording == nullptr)
        return;
    m_recording = recording;
    QPrinter printer(QPrinter::HighResolution);
    SetUpA4(printer);
    QPrintDialog dialog(&printer, m_parent);
    if (Run(dialog) == QDialog::Accepted) {
        if (dialog.printRange() == QAbstractPrintDialog::AllPages)
            PaintReport(&printer, 0, 0);
        else
            PaintReport(&printer, dialog.fromPage(), dialog.toPage());
    }
    m_recording = nullptr;
}

bool CPrint::SavePdf(const QString &path, const LoggerRecord::Readings *recording)
{
    if (recording == nullptr || path.isEmpty())
        return false;
    m_recording = recording;
    QPrinter printer(QPrinter::HighResolution);
    SetUpA4(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    const bool painted = PaintReport(&printer, 0, 0);
    m_recording = nullptr;
    return painted;
}

void CPrint::PrintPreview(QPrinter *printer)
{
    PaintReport(printer, 0, 0);
}

bool CPrint::PaintReport(QPrinter *printer, int first, int last)
{
    if (printer == nullptr || m_recording == nullptr)
        return false;
    const LoggerRecord::Readings &recording = *m_recording;
    if (printer->resolution() > 0)
        m_scale = kUnitsPerInch / printer->resolution();
    m_view = ReportLayout::ReportView(recording);
    // Loaded once a run: every page's header draws it.
    m_logo = QPixmap(QString::fromLatin1(kLogoPath));
    m_glyphs.reset();
    m_pageCount = ReportLayout::PageCount(m_view.readings);
    const bool all = first == 0 && last == 0;
    const auto inRange = [all, first, last](int page) { return all || (first <= page && page <= last); };

    PdfHeap::KeepPageBuffers();
    // Beginning the painter creates the output; a file that cannot be
    // created fails here.
    if (!m_painter.begin(printer))
        return false;
    m_pageWidth = m_painter.viewport().width();
    m_pageHeight = m_painter.viewport().height();
    bool firstPainted = true;
    const auto startPage = [&]() {
        if (!firstPainted)
            printer->newPage();
        firstPainted = false;
    };
    const bool plots = recording.words > 0;

    // The graph's top is where page 1's box ends; page 2's histogram starts
    // there too, also when page 1 is not printed.
    int plotTop = 0;
    if (inRange(1)) {
        startPage();
        PaintHeader();
        plotTop = PaintSpecificationBox(0, Trunc(m_headerBottom + U(kSpecificationGapUnits)), m_pageWidth);
        if (plots)
            PaintPlot(m_sources.graph.get(), plotTop);
        PaintFooter(1, m_pageCount);
    }
    if (inRange(2)) {
        startPage();
        PaintHeader();
        if (!inRange(1))
            plotTop = PaintSpecificationBox(0, Trunc(m_headerBottom + U(kSpecificationGapUnits)), m_pageWidth, false);
        PaintAlarmTable(0, Trunc(m_headerBottom + U(kAlarmsGapUnits)), m_pageWidth);
        if (plots)
            PaintPlot(m_sources.histogram.get(), plotTop);
        PaintFooter(2, m_pageCount);
    }
    for (int page = ReportLayout::kLeadingPages + 1; page <= m_pageCount; ++page) {
        if (!inRange(page))
            continue;
        startPage();
        PaintHeader();
        const int firstReading = (page - ReportLayout::kLeadingPages - 1) * ReportLayout::kReadingsPerPage;
        PaintReadings(0, Trunc(m_headerBottom + U(kAlarmsGapUnits)), m_pageWidth, firstReading);
        PaintFooter(page, m_pageCount);
    }
    return m_painter.end();
}

void CPrint::PaintPlot(QWidget *plot, int top)
{
    if (plot == nullptr)
        return;
    // The plot fills the page down to its foot, but never into the footer,
    // which grows with its fonts.
    const int bottom = std::min(Trunc(m_pageHeight - U(kPlotFootUnits)), Trunc(FooterTop() - U(kPlotFooterGapUnits)));
    const int height = bottom - top;
    if (height > 0)
        RenderPlot(plot, m_painter, QRectF(0, top, m_pageWidth, height));
}

void CPrint::PaintHeader()
{
    const LoggerRecord::Readings &recording = *m_recording;
    const double k = kLogoUnitsPerPixel / m_scale;
    const QSize logoSize = m_logo.isNull() ? kLogoSize : m_logo.size();
    if (!m_logo.isNull())
        m_painter.drawPixmap(QRect(0, 0, Trunc(k * logoSize.width()), Trunc(k * logoSize.height())), m_logo);

    m_painter.setPen(QPen(QBrush(Qt::black), U(kHeaderPenUnits), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_headerBottom = Trunc(k * logoSize.height() + U(kHeaderGapUnits));
    const int hb = m_headerBottom;
    m_painter.drawLine(0, hb, m_pageWidth, hb);

    m_painter.setFont(ReportFont("Arial", 16, QFont::Bold));
    const QString stamp = QDateTime::currentDateTime().toString(
        m_sources.settings.dateFormat == 0 ? QStringLiteral("hh:mm:ss dd/MM/yyyy") : QStringLiteral("hh:mm:ss MM/dd/yyyy"));
    const QFontMetrics metrics = m_painter.fontMetrics();
    const int tw = metrics.horizontalAdvance(stamp);
    const int fh = metrics.height();
    m_painter.drawText(m_pageWidth - tw, Trunc(hb - 1.2 * fh), recording.recorded.serialNumber);
    m_painter.drawText(m_pageWidth - tw, Trunc(hb - 0.2 * fh), stamp);

    const int d = Trunc(U(kLampUnits));
    const int step = Trunc(U(kLampStepUnits));
    m_painter.setFont(ReportFont("Helvetica", 14, QFont::Bold));
    for (int i = 0; i < 5; ++i) {
        const Lamp &lamp = kLamps[i];
        const int left = m_pageWidth / 2 - d / 2 + (i - 2) * step;
        const QRect circle(left, Trunc(hb - d - U(kHeaderGapUnits)), d, d);
        const QRect label(left, Trunc(hb - 2 * d - U(kHeaderGapUnits)), d, d);
        m_painter.setBrush(Qt::white);
        m_painter.drawText(label, Qt::AlignCenter, QString::fromLatin1(lamp.label));
        const quint32 status = recording.recorded.statusWord;
        const bool lit = lamp.bits == kAnyAlarm ? (status & kAnyAlarm) == 0 && recording.words != 0
                                                : (status & lamp.bits) != 0;
        if (lit)
            m_painter.setBrush(lamp.lit);
        m_painter.drawEllipse(circle);
    }
    m_painter.setBrush(Qt::white);
}

void CPrint::PaintFooter(int page, int pageCount)
{
    const LoggerRecord::Readings &recording = *m_recording;
    m_painter.save();
    m_painter.setFont(FooterFont(false));
    m_painter.setPen(Qt::black);
    const QString text = tr("( Page  %1 / %2 )").arg(page).arg(pageCount);
    const int fh = m_painter.fontMetrics().height();
    if (!recording.recorded.userNameConfigured.isEmpty()) {
        m_painter.drawText(QRect(Trunc(m_pageWidth - U(kFooterPageUnits)), Trunc(m_pageHeight - fh - U(kFooterLiftUnits)),
                                 Trunc(U(kFooterPageUnits)), fh),
                           Qt::AlignCenter, text);
        m_painter.setFont(FooterFont(true));
        m_painter.setPen(Qt::darkBlue);
        const int fh2 = m_painter.fontMetrics().height();
        const QRect band(0, Trunc(m_pageHeight - fh2 - U(kFooterLiftUnits)), Trunc(m_pageWidth - U(kComplianceEndUnits)), fh2);
        m_painter.fillRect(band, kGreyBand);
        m_painter.drawText(band, Qt::AlignCenter, tr(kComplianceText));
    } else {
        m_painter.drawText(QRect(0, Trunc(m_pageHeight - fh - U(kFooterLiftUnits)), m_pageWidth, fh), Qt::AlignCenter, text);
    }
    m_painter.restore();
}

QFont CPrint::ReportFont(const char *family, int points, int weight)
{
    const QString name = QString::fromLatin1(family);
    const FontFamilies::Kind kind =
        name.startsWith(QLatin1String("Courier")) ? FontFamilies::Kind::Monospace : FontFamilies::Kind::Sans;
    return FontFamilies::Make(name, kind, points, weight);
}

QFont CPrint::FooterFont(bool compliance)
{
    return compliance ? ReportFont("Helvetica", 12, QFont::Bold) : ReportFont("Courier New", 12);
}

int CPrint::FooterTop() const
{
    int height = QFontMetrics(FooterFont(false), m_painter.device()).height();
    if (!m_recording->recorded.userNameConfigured.isEmpty())
        height = std::max(height, QFontMetrics(FooterFont(true), m_painter.device()).height());
    return Trunc(m_pageHeight - height - U(kFooterLiftUnits));
}

int CPrint::Run(QDialog &dialog)
{
    return m_runDialog ? m_runDialog(dialog) : dialog.exec();
}
