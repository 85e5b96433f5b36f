#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QPainter;
class QPrinter;
struct LoggerRecord;

// Puts the report of one logger record on a device: the print preview
// window, a printer chosen in the print dialog, or a PDF file. Callers make
// one on their stack with the main window as parent, call one entry point
// with a record of the logger list and let it go.
//
// The report is one page with the record's identity and recording; the full
// report pages replace PaintReport's body without changing the entry
// points.
class CPrint : public QObject {
    Q_OBJECT
public:
    // Runs a modal dialog and gives its result; the window passes its
    // prompt seam so tests never block. Empty: QDialog::exec.
    using DialogRunner = std::function<int(QDialog &dialog)>;

    explicit CPrint(QWidget *parent, DialogRunner runDialog = nullptr);
    ~CPrint() override;

    // Preview on Letter paper, titled with the serial number.
    void ShowPreview(const LoggerRecord *record);
    // The print dialog on A4; prints all pages or the range chosen.
    void Print(const LoggerRecord *record);
    // Writes the report to a PDF file on A4. False when the file could not
    // be created or the record is missing.
    bool SavePdf(const QString &path, const LoggerRecord *record);

    // Pages 1 to the report's last; first and last 0 mean all.
    static constexpr int kPageCount = 1;

public slots:
    void PrintPreview(QPrinter *printer);

private:
    // Paints pages first..last (1-based) of m_record; false when the
    // printer cannot be painted on.
    bool PaintReport(QPrinter *printer, int first, int last);
    void PaintSummaryPage(QPainter &painter, const QPrinter &printer) const;
    int Run(QDialog &dialog);

    QWidget *m_parent;
    DialogRunner m_runDialog;
    const LoggerRecord *m_record = nullptr;
};
