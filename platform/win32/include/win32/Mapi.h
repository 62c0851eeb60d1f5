// Simple MAPI, the module "MAPI32.DLL": MAPILogon, MAPILogoff,
// MAPISendMail, MAPIResolveName and MAPIFreeBuffer, reached through
// LoadLibraryA/GetProcAddress (or called directly).
//
// MAPISendMail writes one RFC 5322 message (MIME multipart with the
// attachments in base64 when there are any) and delivers it in one of two
// ways, chosen by the mail settings:
//   - a sendmail-compatible command, when one is set: the message is written
//     to a temporary file and given to `<command> -t -i` on its standard
//     input; the command takes the recipients from the message's headers, so
//     no address ever reaches a command line or a shell;
//   - otherwise the outbox folder: the message becomes one "<date>-<time>-
//     <process>-<n>.eml" file there, written under a temporary name and
//     renamed when complete.
// A message without any recipient always goes to the outbox, as a draft for
// a person to complete.
//
// Settings: win32::SetMailSettings for the process, else the environment:
//   $MORVANTIS_MAIL_OUTBOX   outbox folder (default
//                            $XDG_DATA_HOME/Morvantis/Outbox)
//   $MORVANTIS_SENDMAIL      the command (a program path or a name on $PATH)
//   $MORVANTIS_MAIL_FROM     the From address (default <user>@<host>)
//
// Recipients must resolve to one plain address (local@domain, printable
// ASCII, no blanks, quotes, brackets or line breaks); an "SMTP:" prefix is
// dropped. MAPIResolveName accepts an address or "Name <address>" and has no
// address book. No dialog is ever shown: MAPI_DIALOG and MAPI_LOGON_UI are
// accepted and ignored.
#pragma once

#include <string>

#include "win32/WinTypes.h"

typedef ULONG_PTR LHANDLE;
typedef LHANDLE* LPLHANDLE;
typedef ULONG FLAGS;

struct MapiFileDesc {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    LPSTR lpszPathName;
    LPSTR lpszFileName;  // shown name; null: the file's own name
    LPVOID lpFileType;
};
typedef MapiFileDesc* lpMapiFileDesc;

struct MapiRecipDesc {
    ULONG ulReserved;
    ULONG ulRecipClass;  // MAPI_TO, MAPI_CC, MAPI_BCC
    LPSTR lpszName;
    LPSTR lpszAddress;  // "SMTP:user@example.org" or null (then the name is the address)
    ULONG ulEIDSize;
    LPVOID lpEntryID;
};
typedef MapiRecipDesc* lpMapiRecipDesc;

struct MapiMessage {
    ULONG ulReserved;
    LPSTR lpszSubject;
    LPSTR lpszNoteText;
    LPSTR lpszMessageType;
    LPSTR lpszDateReceived;
    LPSTR lpszConversationID;
    FLAGS flFlags;
    lpMapiRecipDesc lpOriginator;
    ULONG nRecipCount;
    lpMapiRecipDesc lpRecips;
    ULONG nFileCount;
    lpMapiFileDesc lpFiles;
};
typedef MapiMessage* lpMapiMessage;

#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

#define MAPI_LOGON_UI 0x00000001
#define MAPI_NEW_SESSION 0x00000002
#define MAPI_DIALOG 0x00000008
#define MAPI_AB_NOMODIFY 0x00000400

#define SUCCESS_SUCCESS 0
#define MAPI_USER_ABORT 1
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGIN_FAILURE 3
#define MAPI_E_DISK_FULL 4
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_OPEN_FAILURE 12
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_BAD_RECIPTYPE 15
#define MAPI_E_INVALID_MESSAGE 17
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_NOT_SUPPORTED 26

typedef ULONG (*LPMAPILOGON)(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword, FLAGS flFlags,
                             ULONG ulReserved, LPLHANDLE lplhSession);
typedef ULONG (*LPMAPILOGOFF)(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags, ULONG ulReserved);
typedef ULONG (*LPMAPISENDMAIL)(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                                ULONG ulReserved);
typedef ULONG (*LPMAPIRESOLVENAME)(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags,
                                   ULONG ulReserved, lpMapiRecipDesc* lppRecip);
typedef ULONG (*LPMAPIFREEBUFFER)(LPVOID pv);

ULONG MAPILogon(ULONG_PTR ulUIParam, LPSTR lpszProfileName, LPSTR lpszPassword, FLAGS flFlags, ULONG ulReserved,
                LPLHANDLE lplhSession);
ULONG MAPILogoff(LHANDLE lhSession, ULONG_PTR ulUIParam, FLAGS flFlags, ULONG ulReserved);
// Session 0 or one from MAPILogon. MAPI_E_BAD_RECIPTYPE, _UNKNOWN_RECIPIENT,
// _ATTACHMENT_NOT_FOUND, _ATTACHMENT_OPEN_FAILURE, _DISK_FULL or _FAILURE
// when nothing was delivered.
ULONG MAPISendMail(LHANDLE lhSession, ULONG_PTR ulUIParam, lpMapiMessage lpMessage, FLAGS flFlags,
                   ULONG ulReserved);
// On success *lppRecip is a record for MAPIFreeBuffer.
ULONG MAPIResolveName(LHANDLE lhSession, ULONG_PTR ulUIParam, LPSTR lpszName, FLAGS flFlags, ULONG ulReserved,
                      lpMapiRecipDesc* lppRecip);
ULONG MAPIFreeBuffer(LPVOID pv);

namespace win32 {

struct MailSettings {
    std::string outboxFolder;
    std::string sendmailCommand;  // empty: write to the outbox
    std::string fromAddress;
};

// Settings for the process; they replace the environment's until reset.
void SetMailSettings(const MailSettings& settings);
void ResetMailSettings();
// What MAPISendMail uses now, defaults filled in.
MailSettings CurrentMailSettings();

}  // namespace win32
