#pragma once

#include <QString>

// Finds and opens a program that shows PDF files. There is no registry of
// reader programs here: the desktop's MIME association stands in for both
// the reader lookup and the ".pdf" association.
class PdfViewer {
public:
    // xdg-mime answers at once; a desktop database that hangs must not
    // stall the start of the program.
    static constexpr int kQueryTimeoutMs = 3000;
    // A killed xdg-mime ends at once; this only guards against a kernel
    // that is slow to reap it.
    static constexpr int kKillWaitMs = 1000;

    // Path of a dedicated reader program; none is registered on this
    // platform, so always empty.
    static QString FindAcrobatReader();
    // True when `xdg-mime query default application/pdf` names a program.
    // Run without a shell; false when xdg-mime is missing, fails, prints
    // nothing or does not answer within the time-out, which bounds the
    // whole question. It waits for another program: never call it on the
    // window's thread (PdfViewerLookup asks on a thread of its own).
    static bool HasPdfAssociation(int timeoutMs = kQueryTimeoutMs);
    // A reader program, or failing that an association.
    static bool Available(int timeoutMs = kQueryTimeoutMs);
    // Opens the file in the program the desktop associates with it. False
    // when the file does not exist, there is no GUI application, or the
    // desktop cannot open it.
    static bool OpenFileInViewer(const QString &path);
};
