#include "CommandGate.h"

#include "LanguageTable.h"

#include "host/AcroView.h"
#include "host/ExceptionFrame.h"

bool PassCommandGate()
{
    bool pass = false;
    const host::FrameResult result = host::RunInFrame([&] {
        int16_t major = 0, minor = 0;
        host::AcroView::AppVersion(&major, &minor);
        pass = major > 4;
        if (!pass)
            AlertLanguageText("IDS_BAD_VIEWER_VERSION", "");
    });
    return result.Succeeded() && pass;
}
