// Notification procedures the plug-in registered (AcroView
// RegisterNotification), and how the host sends a notification.
#pragma once

#include "internal/AreaStore.h"

#include "host/Records.h"

#include <vector>

namespace pdfhost {

// Sent once the plug-in is initialised (PlugInLoader).
inline constexpr int32_t kStartupNotification = 0;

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

// Calls every procedure registered for the notification, in registration
// order; one that raises is noted on standard error and the others still
// run. The number of procedures called.
size_t SendNotification(int32_t notification);

}  // namespace pdfhost
