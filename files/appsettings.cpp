#include "files/appsettings.h"

#include <QtGlobal>

#include <cmath>

namespace {

using ColourField = QColor AppSettings::*;
constexpr ColourField kColourFields[] = {
    &AppSettings::graphBackground,      &AppSettings::graphThresholdHH,   &AppSettings::graphThresholdH,
    &AppSettings::graphThresholdNormal, &AppSettings::graphThresholdMultiLink,
    &AppSettings::graphThresholdL,      &AppSettings::graphThresholdLL,   &AppSettings::graphLineColor,
    &AppSettings::graphLineHumColor,    &AppSettings::graphLineExtColor,  &AppSettings::histogramBackground,
    &AppSettings::histogramBack,        &AppSettings::histogramLineColor,
};

} // namespace

void DefaultLook::Graph(AppSettings &settings)
{
    settings.graphBackground = QColor(255, 255, 255);
    settings.graphThresholdHH = QColor(200, 0, 0);
    settings.graphThresholdH = QColor(255, 100, 100);
    settings.graphThresholdNormal = QColor(255, 255, 255);
    settings.graphThresholdMultiLink = QColor(80, 80, 128);
    settings.graphThresholdL = QColor(100, 100, 255);
    settings.graphThresholdLL = QColor(0, 0, 255);
    settings.graphLineColor = QColor(0, 0, 0);
    settings.graphLineHumColor = QColor(0, 255, 0);
    settings.graphLineExtColor = QColor(255, 255, 0);
    settings.graphLineThickness = 3;
    settings.graphShowHGrid = true;
    settings.graphShowVGrid = true;
    settings.graphShowTime = true;
    settings.graphShowThresholdLine = false;
    settings.graphShowFullRange = true;
}

void DefaultLook::Histogram(AppSettings &settings)
{
    settings.histogramBackground = QColor(Qt::white);
    settings.histogramBack = QColor(Qt::gray);
    settings.histogramLineColor = QColor(Qt::blue);
    settings.histogramShowHGrid = true;
    settings.histogramShowVGrid = false;
    settings.histogramShowFullRange = true;
}

void DefaultLook::FillUnsetColours(AppSettings &settings)
{
    AppSettings defaults;
    Graph(defaults);
    Histogram(defaults);
    for (const ColourField field : kColourFields) {
        if (!(settings.*field).isValid())
            settings.*field = defaults.*field;
    }
}

double MktEnergy::Held(double kiloJoulePerMole)
{
    if (!std::isfinite(kiloJoulePerMole) || kiloJoulePerMole <= 0)
        return kDefault;
    return qBound(kMin, kiloJoulePerMole, kMax);
}
