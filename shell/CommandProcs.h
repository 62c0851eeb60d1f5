// The procedures behind the plug-in's menu items and toolbar buttons. Each
// takes the host's client data and returns nothing the host uses. Feature
// commands run the command gate first (CommandGate.h).
//
// A feature command that writes files is a run of its own: its procedure
// is RunMenuCommand over the command's work, which takes the account of the
// run's files (RunFiles.h) and writes every file through it.
#pragma once

class CRunFiles;

// Makes the account of one run's files and hands it to the command.
void RunMenuCommand(void (*command)(CRunFiles& files));

// Split submenu and the first toolbar button.
void OnSplitDocument(void* client);
// Merge submenu and toolbar.
void OnMergeIntoSingleDocument(void* client);
void OnMergeFromFolders(void* client);
void OnMergeSimilarNames(void* client);
void OnMergeUsingControlFile(void* client);
void OnUpdateDocuments(void* client);
void OnAssignPageLabels(void* client);
// Portfolio submenu.
void OnExtractPortfolios(void* client);
void OnExportContentMetadata(void* client);
// "Extensions" and toolbar.
void OnAutoRenameFiles(void* client);

// Help, guides and about: no gate, so they work on any viewer.
// The help file's start page (ShowHelpContents).
void OnHelp(void* client);
// "HowToMorvantis.pdf" / "HowToMergeWithMorvantis.pdf" from the plug-in
// folder in the viewer; a guide that is missing or does not open is told in
// an alert and fails the command.
void OnHowToSplit(void* client);
void OnHowToMerge(void* client);
// The about box, modal, without a parent.
void OnAbout(void* client);

// True when the viewer has an active document.
bool DocumentOpenEnableProc(void* client);
