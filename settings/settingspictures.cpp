#include "settings/settingspictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares its function at the enclosing scope, so this one
// stays out of any namespace.
void InitSettingsPictures()
{
    Q_INIT_RESOURCE(settingspictures);
}
