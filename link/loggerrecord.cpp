#include "link/loggerrecord.h"
