#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;

// Asks whether a PDF viewer is available on a thread of its own. The
// desktop answers through other programs (xdg-mime and the shell tools it
// runs), which take up to a second on a busy machine; the window does not
// wait for them while it starts.
class PdfViewerLookup : public QObject {
    Q_OBJECT
public:
    // `available` runs on the worker thread and must touch nothing but its
    // own copies; null asks the desktop (PdfViewer::Available, bounded by
    // its time-out).
    explicit PdfViewerLookup(std::function<bool()> available, QObject *parent = nullptr);
    // Waits for a question still running; its time-out bounds the wait.
    ~PdfViewerLookup() override;

    // The answer; a caller that comes before it waits for it.
    bool Answer();
    // Whether the answer is in without waiting for it.
    bool Answered() const { return m_answer.has_value(); }

signals:
    // Once, in the owner's thread, as soon as the answer is in.
    void Found(bool found);

private:
    void Take();

    std::unique_ptr<QThread> m_thread;
    // Written by the worker only; read after it ended.
    std::atomic<bool> m_found{false};
    std::optional<bool> m_answer;
};
