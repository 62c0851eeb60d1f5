// AcroView: notification registration. The host keeps every registration
// and sends notification 0 once the plug-in is initialised (PlugInLoader).
#include "internal/AcroViewNotifications.h"

#include "internal/ExtensionHooks.h"
#include "internal/HostImpl.h"
#include "internal/PlugInCall.h"
#include "internal/TableRegistry.h"

#include "host/AcroView.h"

#include <cstdio>

namespace pdfhost {

namespace {

// Stores the plug-in's notification procedures in one list, in the order they were registered, and
// calls those that match when the host sends a notification. Registering the same procedure twice
// makes it run twice. Entries stay until their owner unloads.
void RegisterNotification(int32_t notification, host::ExtensionID owner, host::AVNotificationProc proc,
                          void* client)
{
    // Refused here, so SendNotification can call each entry without a check.
    if (proc == nullptr)
        RaiseBadParameter("RegisterNotification", "no procedure");
    Area<NotificationState>().registrations.push_back(NotificationRegistration{notification, owner, proc, client});
}

}  // namespace

// Returns copies, which stay valid when the list itself grows or shrinks.
std::vector<NotificationRegistration> NotificationsOf(int32_t notification)
{
    std::vector<NotificationRegistration> found;
    for (const NotificationRegistration& registration : Area<NotificationState>().registrations)
        if (registration.notification == notification)
            found.push_back(registration);
    return found;
}

void ForgetNotificationsOf(host::ExtensionID owner)
{
    auto& registrations = Area<NotificationState>().registrations;
    // erase answers the entry after the removed one, so the iterator moves on only when nothing
    // was erased.
    for (auto it = registrations.begin(); it != registrations.end();)
        it = it->owner == owner ? registrations.erase(it) : it + 1;
}

size_t SendNotification(int32_t notification)
{
    // A procedure may register further procedures: walk a copy.
    std::vector<NotificationRegistration> registrations = NotificationsOf(notification);
    for (const NotificationRegistration& registration : registrations) {
        std::string failure;
        // One failing procedure is reported and the rest still run.
        if (!CallPlugIn([&] { registration.proc(registration.client); }, &failure))
            std::fprintf(stderr, "pdfhost: notification %d: %s\n", static_cast<int>(notification), failure.c_str());
    }
    // Counts the failed ones too; a procedure registered during the sending waits for the next
    // one.
    return registrations.size();
}

PDFHOST_EXTENSION_HOOK(Notifications, ExtensionStage::AfterUnload, &ForgetNotificationsOf);

PDFHOST_AREA(AcroViewNotifications)
{
    registry.Register(host::AcroView::RegisterNotification, &RegisterNotification);
}

}  // namespace pdfhost
