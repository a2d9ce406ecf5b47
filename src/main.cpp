#include "app/PatchDeskApp.h"

wxIMPLEMENT_APP(PatchDeskApp);
