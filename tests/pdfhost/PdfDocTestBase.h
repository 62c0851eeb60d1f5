// Base of the tests of documents, pages, objects and saving: a host with the
// plug-in loaded, a temporary folder, and short forms of the host calls the
// tests repeat.
#pragma once

#include "InProcessHost.h"
#include "PlugInEntry.h"
#include "TestSupport.h"

#include "win32/Transcript.h"
#include "win32/UiDriver.h"

#include "host/Host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

class PdfDocTestBase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.IsLoaded()) << m_host.Reason(); }
    void TearDown() override { win32::UiDriver::Instance().Clear(); }

    static host::ASAtom Atom(const char* text) { return host::Core::AtomFromText(text); }
    static std::string AtomText(host::ASAtom atom) { return host::Core::TextOfAtom(atom); }

    // Opens a file (repair allowed); raises as the host does.
    static host::PDDoc Open(const std::string& path, bool repair = true)
    {
        host::ASPath hostPath = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(),
                                                                host::ASPath{});
        host::PDDoc doc{};
        try {
            doc = host::PDModel::DocOpen(hostPath, host::ASFileSys{}, nullptr, repair);
        } catch (...) {
            host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
            throw;
        }
        host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
        return doc;
    }

    // Saves with the flags (and version when given) through DocSaveWithParams.
    static void Save(host::PDDoc doc, const std::string& path, uint16_t flags = host::kSaveFull | host::kSaveCollectGarbage,
                     int16_t major = 0, int16_t minor = 0)
    {
        host::PDDocSaveParams params;
        params.saveFlags = flags;
        params.major = major;
        params.minor = minor;
        SaveWithParams(doc, path, params);
    }

    // Saves through DocSaveWithParams with the parameters given, their size
    // and path filled in.
    static void SaveWithParams(host::PDDoc doc, const std::string& path, host::PDDocSaveParams params)
    {
        host::ASPath hostPath = host::AcroSupport::PathFromText(host::ASFileSys{}, Atom("Cstring"), path.c_str(),
                                                                host::ASPath{});
        params.size = sizeof params;
        params.newPath = hostPath;
        try {
            host::PDModel::DocSaveWithParams(doc, &params);
        } catch (...) {
            host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
            throw;
        }
        host::AcroSupport::ReleasePath(host::ASFileSys{}, hostPath);
    }

    // Answers the next password prompts with the passwords in order; later
    // prompts take the driver's default (Cancel). m_prompts counts the
    // prompts asked since.
    void AnswerPasswords(std::vector<std::string> passwords)
    {
        win32::UiDriver::Instance().Clear();
        for (const std::string& password : passwords)
            win32::UiDriver::Instance().Push(win32::UiAnswer::Password().Value(password));
        m_transcriptStart = win32::Transcript::Instance().Lines().size();
    }

    int Prompts() const
    {
        int count = 0;
        std::vector<std::string> lines = win32::Transcript::Instance().Lines();
        for (size_t i = m_transcriptStart; i < lines.size(); ++i)
            if (lines[i].find(" password ") != std::string::npos)
                ++count;
        return count;
    }

    // Pages of a file as a walk of its page tree finds them (qpdf's JSON).
    static int QpdfPageCount(const std::string& path, const std::string& password = std::string())
    {
        std::string command = "qpdf --json=2 --json-key=pages --password=" + testsupport::ShellQuote(password) + " " +
                              testsupport::ShellQuote(path) + " 2>/dev/null | grep -c '\"pageposfrom1\"'";
        return std::atoi(testsupport::RunCommand(command).c_str());
    }

    // Output of a command-line oracle on a file.
    static std::string Oracle(const std::string& command, const std::string& path)
    {
        return testsupport::RunCommand(command + " " + testsupport::ShellQuote(path) + " 2>&1");
    }

    testsupport::InProcessHost m_host{&PlugInMain};
    testsupport::TempDir m_dir;
    size_t m_transcriptStart = 0;
};
