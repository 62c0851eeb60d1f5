// Notification procedures the plug-in registered (AcroView
// RegisterNotification).
#pragma once

#include "internal/AreaStore.h"

#include "host/Records.h"

#include <vector>

namespace pdfhost {

struct NotificationRegistration {
    int32_t notification = 0;
    host::ExtensionID owner = 0;
    host::AVNotificationProc proc = nullptr;
    void* client = nullptr;
};

struct NotificationState : AreaState {
    std::vector<NotificationRegistration> registrations;
};

// Drops every registration the extension made (when it unloads).
void ForgetNotificationsOf(host::ExtensionID owner);

// Every registration for the notification number, in registration order.
std::vector<NotificationRegistration> NotificationsOf(int32_t notification);

}  // namespace pdfhost
