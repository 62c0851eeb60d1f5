// A small plug-in for the viewer-service tests: a "Test" submenu on
// "Extensions", a toolbar button, a batch handler "TEST_WriteReport" and an
// unattended run. Linked into the tests (TestPlugInMain, with InProcessHost)
// and built as the module TestPlugIn.api for pdfhost.
//
// Menu items (names), each reporting through alerts:
//   TEST:Hello      note "Hello from the test plug-in"
//   TEST:PageCount  enabled only with an active document; note "Pages: N"
//   TEST:Ask        question "Go on?", then note "answer: yes" / "answer: no",
//                   reported as done / cancelled ("the person said no")
//   TEST:Refuse     note "refused", reported as bad input ("nothing here
//                   to use") and then as failed
//   TEST:Version    note "version M.m", or "viewer too old" below major 5
//   TEST:Folder     folder chooser, then note "folder: PATH" / "no folder"
//   TEST:Progress   20 progress steps polling the host's cancel; note
//                   "progress: cancelled" or "progress: done"
//   TEST:Raise      raises "test failure"
//   TEST:AppData    note "application data: $XDG_CONFIG_HOME"
// Button TEST:HelloButton runs TEST:Hello.
//
// Batch handler "TEST_WriteReport" (title "Write Report"); parameters:
//   "Suffix" text (default "report"), "Steps" integer (default 1),
//   "Fail" bool, "DelayMs" integer (a pause in each step), "OutputFolder"
//   text (for a document without a file).
// Its dialog is a question, 'Write the report as "dialog"?': Yes sets the
// "Suffix" to "dialog" (status 0), No answers 3.
// Each work call does one step (status 1 until the last); the last writes
// "<document path>.<Suffix>.txt" (or "<OutputFolder>/converted.<Suffix>.txt"
// for a document without a file; neither raises) holding "pages=N\n". With "Fail" the work
// raises, reports the error through the command's report procedure and
// answers 4.
//
// Unattended: at the start-up notification, when MORVANTIS is set, an idle
// procedure (period 1) is registered; its first run writes "ran\n" into the
// file MORVANTIS names and, unless TEST_PLUGIN_STAY is set, executes "Quit".
#pragma once

#include "host/Records.h"

#include <string>
#include <vector>

bool TestPlugInMain(uint32_t hostHandshakeVersion, uint32_t* handshakeVersion, host::PlugInSetupProc* setupProc,
                    const uint32_t* platformData);

// What the plug-in was called for, in order ("init", "created",
// "destroyed", "terminate", "unload", "idle", ...), since the entry ran.
std::vector<std::string>& TestPlugInLog();
