#pragma once

#include <QList>
#include <QString>

// The host's mounted drives with their volume labels. Besides the mounted
// file systems, folders named in an environment variable stand in for
// drives, so a device that shows up as a labelled drive can be emulated.
class Volumes {
public:
    // Entries "LABEL=/folder", separated by ':'.
    static constexpr const char *kExtraVolumesVariable = "VENTRAPLUS_EXTRA_VOLUMES";

    struct Volume {
        QString label;
        QString rootPath;
        // Named in the variable rather than mounted.
        bool emulated = false;
    };

    // Mounted file systems that are valid and ready, in the host's order,
    // then the emulated folders that exist.
    static QList<Volume> List();
    // The emulated volumes of a variable's text, in its order. An entry is
    // split at its first '='; entries without a label or a folder are
    // skipped, and so are folders that are not existing directories.
    static QList<Volume> ParseExtra(const QString &text);
};
