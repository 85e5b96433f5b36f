#include "platform/pdfviewerlookup.h"

#include "platform/pdfviewer.h"

#include <QThread>

PdfViewerLookup::PdfViewerLookup(std::function<bool()> available, QObject *parent) : QObject(parent)
{
    if (!available)
        available = [] { return PdfViewer::Available(); };
    m_thread.reset(QThread::create([this, available = std::move(available)] { m_found = available(); }));
    // Queued: the thread ends in its own thread, the answer is taken here.
    connect(m_thread.get(), &QThread::finished, this, &PdfViewerLookup::Take);
    m_thread->start();
}

PdfViewerLookup::~PdfViewerLookup()
{
    m_thread->wait();
}

bool PdfViewerLookup::Answer()
{
    Take();
    return *m_answer;
}

void PdfViewerLookup::Take()
{
    if (m_answer)
        return;
    m_thread->wait();
    m_answer = m_found.load();
    emit Found(*m_answer);
}
