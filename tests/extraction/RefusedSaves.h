// Saves the host refuses as on a full disk: while one lives, every document
// save (DocSave, DocSaveWithParams) whose path holds the text raises; the others are made as the host
// makes them. CActionBeforeSaves runs an action before each save whose path
// holds the text instead (to change the disk while a run goes on).
#pragma once

#include <functional>
#include <string>

#include "HostTableOverride.h"

#include "host/Host.h"

namespace extractiontest {

class CRefusedSaves {
public:
    explicit CRefusedSaves(const std::string& text) : m_model(host::TableId::PDModel)
    {
        Text() = text;
        // The table holds untyped procedures indexed by selector, so the entry is cast back to its
        // exact type. It is read before Set, or the replacement could be kept as its own original.
        Original() = reinterpret_cast<SaveProc>(
            host::ImportedTable(host::TableId::PDModel)->procs[decltype(host::PDModel::DocSave)::kSelector]);
        OriginalWithParams() = reinterpret_cast<SaveWithParamsProc>(
            host::ImportedTable(host::TableId::PDModel)->procs[decltype(host::PDModel::DocSaveWithParams)::kSelector]);
        m_model.Set(host::PDModel::DocSave, &Save);
        m_model.Set(host::PDModel::DocSaveWithParams, &SaveWithParams);
    }

private:
    using SaveProc = decltype(host::PDModel::DocSave)::Proc;
    using SaveWithParamsProc = decltype(host::PDModel::DocSaveWithParams)::Proc;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static SaveProc& Original()
    {
        static SaveProc original = nullptr;
        return original;
    }
    static SaveWithParamsProc& OriginalWithParams()
    {
        static SaveWithParamsProc original = nullptr;
        return original;
    }
    static void RefuseWatched(host::ASPath path, host::ASFileSys fileSys)
    {
        char* shown = host::AcroSupport::PathDisplayText(fileSys, path);
        // A path that can't be shown counts as not watched and its save goes through. The search
        // is a case-sensitive substring match, and an empty text matches any path that can be
        // shown.
        const bool refused = shown != nullptr && std::string(shown).find(Text()) != std::string::npos;
        // The text is freed before the raise, because RaiseError doesn't come back to this
        // function.
        host::AcroSupport::MemFree(shown);
        if (refused)
            host::Core::RaiseError(host::kErrDiskFull);
    }
    static void Save(host::PDDoc doc, uint16_t flags, host::ASPath path, host::ASFileSys fileSys,
                     host::HostProgressMonitor* monitor, void* client)
    {
        // The check comes first, so a refused save doesn't reach the host's own procedure.
        RefuseWatched(path, fileSys);
        Original()(doc, flags, path, fileSys, monitor, client);
    }
    // Saves given a cancel procedure come this way.
    static void SaveWithParams(host::PDDoc doc, host::PDDocSaveParams* params)
    {
        // Null parameters carry no path to check and are passed on as they are.
        if (params != nullptr)
            RefuseWatched(params->newPath, params->fileSys);
        OriginalWithParams()(doc, params);
    }

    foundationtest::HostTableOverride m_model;
};

// Works like CRefusedSaves but with statics of its own. The save still goes on after the action,
// so the host's procedure meets the disk as the action left it.
class CActionBeforeSaves {
public:
    CActionBeforeSaves(const std::string& text, std::function<void()> action) : m_model(host::TableId::PDModel)
    {
        Text() = text;
        Action() = std::move(action);
        Original() = reinterpret_cast<SaveProc>(
            host::ImportedTable(host::TableId::PDModel)->procs[decltype(host::PDModel::DocSave)::kSelector]);
        OriginalWithParams() = reinterpret_cast<SaveWithParamsProc>(
            host::ImportedTable(host::TableId::PDModel)->procs[decltype(host::PDModel::DocSaveWithParams)::kSelector]);
        m_model.Set(host::PDModel::DocSave, &Save);
        m_model.Set(host::PDModel::DocSaveWithParams, &SaveWithParams);
    }
    // The static function would outlive this object, and with it whatever the action captured from
    // the test, so it is dropped here.
    ~CActionBeforeSaves() { Action() = nullptr; }

private:
    using SaveProc = decltype(host::PDModel::DocSave)::Proc;
    using SaveWithParamsProc = decltype(host::PDModel::DocSaveWithParams)::Proc;

    static std::string& Text()
    {
        static std::string text;
        return text;
    }
    static std::function<void()>& Action()
    {
        static std::function<void()> action;
        return action;
    }
    static SaveProc& Original()
    {
        static SaveProc original = nullptr;
        return original;
    }
    static SaveWithParamsProc& OriginalWithParams()
    {
        static SaveWithParamsProc original = nullptr;
        return original;
    }
    static void ActOnWatched(host::ASPath path, host::ASFileSys fileSys)
    {
        char* shown = host::AcroSupport::PathDisplayText(fileSys, path);
        const bool watched = shown != nullptr && std::string(shown).find(Text()) != std::string::npos;
        host::AcroSupport::MemFree(shown);
        // An empty function would throw when called, hence the second test. The action must not
        // itself save to a watched path, as that would lead back here.
        if (watched && Action())
            Action()();
    }
    static void Save(host::PDDoc doc, uint16_t flags, host::ASPath path, host::ASFileSys fileSys,
                     host::HostProgressMonitor* monitor, void* client)
    {
        ActOnWatched(path, fileSys);
        Original()(doc, flags, path, fileSys, monitor, client);
    }
    // Saves given a cancel procedure come this way.
    static void SaveWithParams(host::PDDoc doc, host::PDDocSaveParams* params)
    {
        if (params != nullptr)
            ActOnWatched(params->newPath, params->fileSys);
        OriginalWithParams()(doc, params);
    }

    foundationtest::HostTableOverride m_model;
};

}  // namespace extractiontest
