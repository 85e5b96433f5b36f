#pragma once

#include "files/appsettings.h"
#include "reports/reportlayout.h"
#include "views/summarytable.h"

#include <QObject>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CTable;
class GlyphText;
class QDialog;
class QPrinter;

// What a report is made of besides its record: the settings, the data
// table's cell formatter, the graph and the histogram, and the report
// variant of the summary rows.
struct ReportSources {
    AppSettings settings;
    // Formats the readings' cells with their zone colours; null gives plain
    // values in black.
    const CTable *table = nullptr;
    // The report's own, never the window's: the window replaces its plots
    // while a print or preview dialog waits, and the preview paints again
    // at every page or zoom change. Null draws no plot.
    std::unique_ptr<QWidget> graph;
    std::unique_ptr<QWidget> histogram;
    // The boxes of pages 1 and 2 show the labels and the first value
    // column (the first selected record); a missing cell stays blank.
    QVector<SummaryRow> summary;
};

// Puts the report of one logger record on a device: the print preview
// window, a printer chosen in the print dialog, or a PDF file. Page 1 holds
// the "Device Specification" box and the graph, page 2 the alarms and the
// histogram, every further page 100 readings; each page has the header with
// the alarm lamps and the footer with the page number. Callers make one on
// their stack with the main window as parent, call one entry point with a
// recording and let it go. Painting changes nothing in the recording.
class CPrint : public QObject {
    Q_OBJECT
public:
    // Runs a modal dialog and gives its result; the window passes its
    // prompt seam so tests never block. Empty: QDialog::exec.
    using DialogRunner = std::function<int(QDialog &dialog)>;

    explicit CPrint(QWidget *parent, DialogRunner runDialog = nullptr);
    ~CPrint() override;

    void SetSources(ReportSources sources);

    // Preview on the paper the print and the PDF use, titled with the
    // serial number.
    void ShowPreview(const LoggerRecord::Readings *recording);
    // The print dialog on A4; prints all pages or the range chosen.
    void Print(const LoggerRecord::Readings *recording);
    // Writes the report to a PDF file on A4. False when the file could not
    // be written or the recording is missing.
    bool SavePdf(const QString &path, const LoggerRecord::Readings *recording);

    static constexpr const char *kLogoPath = ":/Pictures/VentraPlusLogo_640_175.png";
    static constexpr const char *kComplianceText = "This data is compliant to 21 CFR Part 11 Requirements.";

public slots:
    void PrintPreview(QPrinter *printer);

private:
    // Paints pages first..last (1-based; 0 and 0 mean all) of m_record;
    // false when the printer cannot be painted on.
    bool PaintReport(QPrinter *printer, int first, int last);
    void PaintHeader();
    void PaintFooter(int page, int pageCount);
    // Both return the bottom of what they painted; the box is only
    // measured unless `paint`.
    int PaintSpecificationBox(int x, int y, int width, bool paint = true);
    int PaintAlarmTable(int x, int y, int width);
    void PaintReadings(int x, int y, int width, int firstReading);
    void PaintPlot(QWidget *plot, int top);
    void PaintBoxFrame(int x, int y, int width, int height, int radius);
    // Label of summary row `row`, or its first value.
    QString SummaryLabel(int row) const;
    QString SummaryValue(int row) const;
    // Length of n report units (1/1200 inch) in device pixels.
    double U(double n) const { return n / m_scale; }
    // The named family's installed twin ("Courier New" monospaced, the
    // others sans-serif), so the widths the layout was made for hold.
    static QFont ReportFont(const char *family, int points, int weight = QFont::Normal);
    // The footer's page number, or its compliance text.
    static QFont FooterFont(bool compliance);
    // Top of the footer of the record's pages on the device: what is
    // drawn above the footer ends there.
    int FooterTop() const;
    int Run(QDialog &dialog);

    QWidget *m_parent;
    DialogRunner m_runDialog;
    ReportSources m_sources;
    const LoggerRecord::Readings *m_recording = nullptr;
    QPainter m_painter;
    int m_headerBottom = -1;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_pageCount = 0;
    double m_scale = 1.0;
    ReportLayout::View m_view;
    QPixmap m_logo;
    // The title band of the last box frame and the rectangle it was cut
    // from.
    QPainterPath m_titleBand;
    QRectF m_titleBandRect;
    // The readings' texts of a paint run, made at its first readings page.
    std::unique_ptr<GlyphText> m_glyphs;
};
