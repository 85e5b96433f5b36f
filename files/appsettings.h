#pragma once

#include <QColor>
#include <QString>

// The MKT activation energy setting, in kJ/mol, as the settings dialog
// takes it and the reader holds it: the MKT computation takes whole J/mol,
// and below 1 J/mol there is no MKT; the top is what an int holds in J/mol.
namespace MktEnergy {
constexpr double kDefault = 83.144;
constexpr double kMin = 0.001;
constexpr double kMax = 2147483.0;
// A stored energy within kMin..kMax. A value that is no positive finite
// number (a text that is no number reads as 0) holds no energy and gives
// the default; any other is held to the nearer end.
double Held(double kiloJoulePerMole);
}

// General settings of "kVox.ini". The member initialisers are the values
// the controller starts with before any settings file is read; an invalid
// QColor means "unset" and reaches the graph as it is.
struct AppSettings {
    QColor graphBackground;
    QColor graphThresholdHH;
    QColor graphThresholdH;
    QColor graphThresholdNormal;
    QColor graphThresholdMultiLink{80, 80, 128};
    QColor graphThresholdL;
    QColor graphThresholdLL;
    QColor graphLineColor;
    QColor graphLineHumColor{0, 255, 0};
    QColor graphLineExtColor{255, 255, 0};
    int graphLineThickness = 3;
    bool graphShowHGrid = true;
    bool graphShowVGrid = true;
    bool graphShowTime = true;
    bool graphShowThresholdLine = false;
    bool graphShowFullRange = true;
    QColor histogramBackground;
    QColor histogramBack;
    QColor histogramLineColor;
    bool histogramShowHGrid = true;
    bool histogramShowVGrid = false;
    bool histogramShowFullRange = true;
    QString defaultPath;
    bool showHelp = true;
    bool autoDownload = true;
    bool autoSave = true;
    bool autoTxt = false;
    bool autoCsv = false;
    bool autoPdf = false;
    bool autoOpenPdf = false;
    int celsius = 1;
    bool multiLinkSyncDateTime = true;
    bool multiLinkSyncElapsed = false;
    double mktActivationEnergy = MktEnergy::kDefault;
    float timeZone = 0.0f;
    int timeZoneIndex = 0;
    int timeZoneDaylight = 0;
    int dateFormat = 0;
    QString smtpServerAddress;
    QString smtpUserName;
    QString smtpPassword;
    QString smtpSenderName;
    QString smtpSenderEmail;
    QString smtpRecipientName;
    QString smtpRecipientEmail;
    QString smtpSubject;
    int smtpServerAuto = 0;
    int smtpServerPort = 465;
    int smtpAttachedFiles = 0;
    bool lockDescription = false;
    // Run-time graph mode, not kept in a file; exactly one is true.
    bool graphZoomMode = true;
    bool graphTrimMode = false;
};

// The graph's and the histogram's look that the settings dialog's Default
// buttons give. A new user, who has no saved colours yet, starts with the
// same colours: an unset colour would draw the curve, the bands and the
// bars in black on a black canvas.
namespace DefaultLook {
void Graph(AppSettings &settings);
void Histogram(AppSettings &settings);
// Gives every colour that is still unset its colour of the two looks above;
// a colour already set, saved by the user or not, stays as it is.
void FillUnsetColours(AppSettings &settings);
}

// Attachment bits of AppSettings::smtpAttachedFiles.
namespace Attachment {
constexpr int kDataFile = 0x1;
constexpr int kTxt = 0x2;
constexpr int kCsv = 0x4;
constexpr int kPdf = 0x8;
constexpr int kGraphPicture = 0x10;
}

// Factory values of "kVoxAdmin.ini"; read at start, never written.
struct AdminSettings {
    QString serial;
    QString productionCode;
    int maxTrip = 9999;
    QString prodPath;
    QString prodUser;
    QString prodCustomer;
    QString prodOrder;
    // The report mail account shipped in "kVoxAdmin.ini": the send-report
    // dialog mails through it (SMTP over implicit TLS) to the report
    // recipient, and when the SMTP user name of the general settings equals
    // reportAccountUser, reportAccountPassword is used there too.
    QString reportAccountHost;
    int reportAccountPort = 465;
    QString reportAccountUser;
    QString reportAccountPassword;
    QString reportRecipientName;
    QString reportRecipientEmail;
    // The update server: an FTP account, and the Ed25519 public key (64
    // hexadecimal digits) an updater's signature is checked against. No key,
    // no update is started.
    QString updateHost;
    int updatePort = 21;
    QString updateUser;
    QString updatePassword;
    QString updatePublicKey;
};
