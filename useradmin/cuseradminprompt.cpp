#include "useradmin/cuseradminprompt.h"

CUserAdminPrompt::~CUserAdminPrompt() = default;
