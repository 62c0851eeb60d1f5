#include "CommandGate.h"

#include "LanguageTable.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

bool PassCommandGate()
{
    bool pass = false;
    HOST_DURING
        int16_t major = 0, minor = 0;
        host::AcroView::AppVersion(&major, &minor);
        pass = major > 4;
        if (!pass)
            AlertLanguageText("IDS_BAD_VIEWER_VERSION", "");
    HOST_HANDLER
        pass = false;
    HOST_END_HANDLER
    return pass;
}
