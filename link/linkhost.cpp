#include "link/linkhost.h"

LinkHost::LinkHost() : window(&m_ownWindowFlags) {}

LinkHost::~LinkHost() = default;
