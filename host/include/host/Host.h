// Everything the plug-in uses of the host: types, records, tables, typed
// calls, exception frames and the holders of host objects.
#pragma once

#include "host/ASExtra.h"
#include "host/AcroSupport.h"
#include "host/AcroView.h"
#include "host/Core.h"
#include "host/Cos.h"
#include "host/ExceptionFrame.h"
#include "host/Forms.h"
#include "host/HostError.h"
#include "host/HostHolders.h"
#include "host/PDFEditRead.h"
#include "host/PDFEditWrite.h"
#include "host/PDModel.h"
#include "host/PagePDEContent.h"
#include "host/Records.h"
#include "host/Tables.h"
#include "host/Types.h"
#include "host/Win.h"
