// Drives TerminalSession against the stand-in terminal (StandInTerminal.cpp), out of process:
// creation by ProgID, every call, every failure path, and the release order.
//
//   terminal-driver.exe <journal>
//
// <journal> is the file the stand-in appends to (as registered with its /regserver). Prints one
// line per failed check and a summary; the exit code is 0 only when every check passed.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "host/terminal/TerminalSession.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using terminal::CallFailed;
using terminal::TerminalSession;

namespace {

int checks = 0;
int failures = 0;
std::wstring journalPath;

std::string Utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

void Check(bool ok, const char* what, int line, const std::wstring& detail = {}) {
    ++checks;
    if (ok)
        return;
    ++failures;
    std::fprintf(stderr, "FAIL line %d: %s\n", line, what);
    if (!detail.empty())
        std::fprintf(stderr, "     got: %s\n", Utf8(detail).c_str());
}
#define CHECK(condition) Check((condition), #condition, __LINE__)
#define CHECK_EQ(actual, expected)                                                                 \
    do {                                                                                           \
        const std::wstring actualText = (actual);                                                  \
        Check(actualText == (expected), #actual " == " #expected, __LINE__, actualText);           \
    } while (false)

// The message of the CallFailed that `call` throws, or a text saying that it did not fail.
std::wstring FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const CallFailed& failed) {
        return failed.message();
    }
    return L"(the call succeeded)";
}

bool Contains(const std::wstring& text, const std::wstring& part) {
    return text.find(part) != std::wstring::npos;
}

std::vector<std::wstring> Page(TerminalSession& session) {
    std::vector<std::wstring> lines;
    const int count = session.NumResponseLines();
    for (int i = 0; i < count; ++i)
        lines.push_back(session.ResponseLine(i));
    return lines;
}

std::wstring Joined(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"|";
    return text;
}

void Enter(TerminalSession& session, const std::wstring& entry) {
    session.MakeEntry(L"<FORMAT>" + entry + L"</FORMAT>");
}

// True when this thread is outside COM: the session has left COM exactly as often as it entered.
bool OutsideCom() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return hr == S_OK;
}

std::vector<std::string> JournalLines() {
    std::ifstream file(Utf8(journalPath));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The journal from line `from` on, joined with "|".
std::wstring JournalFrom(std::size_t from) {
    const std::vector<std::string> lines = JournalLines();
    std::wstring text;
    for (std::size_t i = from; i < lines.size(); ++i)
        text += std::wstring(lines[i].begin(), lines[i].end()) + L"|";
    return text;
}

// Waits (at most ten seconds) until the stand-in started after journal line `from` has ended, so
// that the next case gets a server of its own.
bool ServerEnded(std::size_t from) {
    for (int i = 0; i < 200; ++i) {
        if (Contains(JournalFrom(from), L"exit|"))
            return true;
        Sleep(50);
    }
    return false;
}

void SignInTwoPagesAndWideText() {
    TerminalSession session;
    Enter(session, L"*R");
    const std::vector<std::wstring> signIn = Page(session);
    CHECK(signIn.size() == 2 && signIn[0].starts_with(L"SIGN IN"));

    // Wide characters both ways: the agent's sign-on comes back in the answer.
    Enter(session, L"SON/Z\u00c4\u4e2d");
    CHECK_EQ(Joined(Page(session)), L"<SOM/>Z\u00c4\u4e2d SIGNED ON<EOM/>|");

    Enter(session, L"*R");
    CHECK_EQ(Joined(Page(session)),
             L"<SOM/>1.1SMITH/JOHN MR| 1 BA 117 Y 12MAR LHRJFK HK1  0830  1100|)<SOM/>|");
    Enter(session, L"MD");
    CHECK_EQ(Joined(Page(session)), L" 1 BA 117 Y 12MAR LHRJFK HK1  0830  1100|"
                                    L" 2 BA 118 Y 19MAR JFKLHR HK1  1900  0700<EOM/>|");

    Enter(session, L"WIDE");
    CHECK_EQ(Joined(Page(session)),
             L"<SOM/>\u00c4\u00d6\u00dc \u4e2d\u6587 \u20ac \U0001F600<EOM/>|");
}

void XmlAnswerTakesRequestThenHeader() {
    TerminalSession session;
    const std::wstring answer = session.ExecuteXMLQuery(L"<PNRBFManagement_51/>", L"<Header/>");
    CHECK_EQ(answer, L"<?xml version=\"1.0\"?><Answer><Header><Header/></Header><Request>"
                     L"<PNRBFManagement_51/></Request><RecordLocator>K2X9QZ</RecordLocator>"
                     L"</Answer>");
    // Empty texts are passed as empty texts, not refused.
    CHECK(Contains(session.ExecuteXMLQuery(L"", L""), L"<Header></Header><Request></Request>"));
}

void ErrorsNameTheCallAndTheReason() {
    TerminalSession session;
    Enter(session, L"SON/ZQA");
    CHECK_EQ(FailureOf([&] { Enter(session, L"FAIL"); }),
             L"MakeEntry(\"<FORMAT>FAIL</FORMAT>\") failed: Host link is down "
             L"[HostAccess.TerminalEmulation] (0x80004005)");
    CHECK_EQ(FailureOf([&] { session.ExecuteXMLQuery(L"FAIL", L"<Header/>"); }),
             L"ExecuteXMLQuery failed: Query service unavailable [HostAccess.StructuredQuery] "
             L"(code 1001)");
    CHECK_EQ(FailureOf([&] { session.ExecuteXMLQuery(L"NUMBER", L"<Header/>"); }),
             L"ExecuteXMLQuery failed: the structured query answered a whole number, not an XML "
             L"text");

    // A line index outside the page: the terminal's own code, with the index asked for.
    Enter(session, L"*R");
    const std::wstring beyond = FailureOf([&] { session.ResponseLine(3); });
    CHECK(beyond.starts_with(L"ResponseLine(3) failed: ") && Contains(beyond, L"(0x8002000B)"));
    CHECK(FailureOf([&] { session.ResponseLine(-1); }).starts_with(L"ResponseLine(-1) failed: "));
    // The session goes on after a failed call.
    CHECK_EQ(session.ResponseLine(0), L"<SOM/>1.1SMITH/JOHN MR");

    // A long entry is shown shortened in the message.
    CHECK_EQ(FailureOf([&] { Enter(session, L"FAIL" + std::wstring(100, L'X')); }),
             L"MakeEntry(\"<FORMAT>FAIL" + std::wstring(28, L'X') +
                 L"...\") failed: Host link is down [HostAccess.TerminalEmulation] (0x80004005)");
}

// Objects that are not what their ProgIDs promise: each name they lack is named in the failure.
void MissingNamesAreNamed() {
    TerminalSession swapped(terminal::kQueryProgId, terminal::kTerminalProgId);
    CHECK_EQ(
        FailureOf([&] { Enter(swapped, L"*R"); }),
        L"MakeEntry(\"<FORMAT>*R</FORMAT>\") failed: HostAccess.StructuredQuery does not offer "
        L"MakeEntry (0x80020006)");
    CHECK_EQ(FailureOf([&] { swapped.ExecuteXMLQuery(L"<A/>", L"<H/>"); }),
             L"ExecuteXMLQuery failed: HostAccess.TerminalEmulation does not offer ExecuteXMLQuery "
             L"(0x80020006)");
}

void LineCountInEveryIntegerForm() {
    struct Case {
        const wchar_t* entry;
        int count;              // when accepted
        const wchar_t* failure; // when refused: the message
    };
    const Case cases[] = {
        {L"COUNT I1 3", 3, nullptr},
        {L"COUNT UI1 3", 3, nullptr},
        {L"COUNT I2 3", 3, nullptr},
        {L"COUNT UI2 3", 3, nullptr},
        {L"COUNT I4 3", 3, nullptr},
        {L"COUNT UI4 3", 3, nullptr},
        {L"COUNT INT 3", 3, nullptr},
        {L"COUNT UINT 3", 3, nullptr},
        {L"COUNT I8 3", 3, nullptr},
        {L"COUNT UI8 3", 3, nullptr},
        {L"COUNT I2 0", 0, nullptr},
        {L"COUNT I4 -1", 0,
         L"NumResponseLines failed: the terminal answered -1, not a number of lines of one page "
         L"(0 to 9999)"},
        {L"COUNT I8 1000000", 0,
         L"NumResponseLines failed: the terminal answered 1000000, not a number of lines of one "
         L"page (0 to 9999)"},
        {L"COUNT I8 -4294967296", 0,
         L"NumResponseLines failed: the terminal answered -4294967296, not a number of lines of "
         L"one page (0 to 9999)"},
        {L"COUNT UI4 4294967295", 0,
         L"NumResponseLines failed: the terminal answered 4294967295, not a number of lines of one "
         L"page (0 to 9999)"},
        {L"COUNT BSTR 3", 0,
         L"NumResponseLines failed: the terminal answered text, not a number of lines"},
        {L"COUNT R8 3", 0,
         L"NumResponseLines failed: the terminal answered a fractional number, not a number of "
         L"lines"},
        {L"COUNT EMPTY 0", 0,
         L"NumResponseLines failed: the terminal answered nothing, not a number of lines"},
    };
    TerminalSession session;
    Enter(session, L"SON/ZQA");
    for (const Case& c : cases) {
        Enter(session, c.entry);
        if (c.failure) {
            CHECK_EQ(FailureOf([&] { session.NumResponseLines(); }), c.failure);
            continue;
        }
        int count = -1;
        const std::wstring failure = FailureOf([&] { count = session.NumResponseLines(); });
        Check(count == c.count, "line count as given", __LINE__,
              std::wstring(c.entry) + L": " + failure);
        if (count == 3)
            CHECK_EQ(session.ResponseLine(2), L"THREE<EOM/>");
    }
}

void LongEmptyAndNullLines() {
    TerminalSession session;
    Enter(session, L"SON/ZQA");
    Enter(session, L"LONG");
    CHECK(session.NumResponseLines() == 1);
    const std::wstring line = session.ResponseLine(0);
    CHECK(line.size() == 10000 && line.starts_with(L"0123456789") && line.ends_with(L"89"));

    Enter(session, L"BLANK");
    CHECK(session.NumResponseLines() == 3);
    CHECK_EQ(session.ResponseLine(0), L"");
    CHECK_EQ(session.ResponseLine(1), L"");
    CHECK_EQ(FailureOf([&] { session.ResponseLine(2); }),
             L"ResponseLine(2) failed: the terminal answered nothing, not a line of text");
}

void NamesResolvedOncePerObject() {
    TerminalSession session;
    for (const wchar_t* entry : {L"SON/ZQA", L"*R", L"MD", L"LONG"}) {
        Enter(session, entry);
        Page(session);
    }
    session.ExecuteXMLQuery(L"<A/>", L"<H/>");
    session.ExecuteXMLQuery(L"<B/>", L"<H/>");
    Enter(session, L"NAMES");
    CHECK_EQ(Joined(Page(session)),
             L"ExecuteXMLQuery=1|MakeEntry=1|NumResponseLines=1|ResponseLine=1|");
}

void UnknownProgIdsLeaveNothingBehind() {
    std::size_t from = JournalLines().size();
    const std::wstring noTerminal =
        FailureOf([] { TerminalSession session(L"HostAccess.NoSuchTerminal"); });
    CHECK(noTerminal.starts_with(L"Creating HostAccess.NoSuchTerminal failed: ") &&
          Contains(noTerminal, L"(0x800401F3)"));
    CHECK(OutsideCom());
    CHECK_EQ(JournalFrom(from), L"");

    // The terminal was created first, and is released again when the query cannot be.
    const std::wstring noQuery = FailureOf(
        [] { TerminalSession session(terminal::kTerminalProgId, L"HostAccess.NoSuchQuery"); });
    CHECK(noQuery.starts_with(L"Creating HostAccess.NoSuchQuery failed: ") &&
          Contains(noQuery, L"(0x800401F3)"));
    CHECK(OutsideCom());
    CHECK(ServerEnded(from));
    CHECK_EQ(JournalFrom(from), L"start|create TerminalEmulation|release TerminalEmulation|exit|");
}

void ReleaseOrderThenComLeft() {
    const std::size_t from = JournalLines().size();
    TerminalSession session;
    Enter(session, L"SON/ZQA");
    session.ExecuteXMLQuery(L"<A/>", L"<H/>");
    CHECK_EQ(JournalFrom(from), L"start|create TerminalEmulation|create StructuredQuery|");
    session.Release();
    // Both objects are gone when Release returns, the structured query first (the server may
    // have ended already).
    const std::wstring released = JournalFrom(from);
    Check(released.starts_with(L"start|create TerminalEmulation|create StructuredQuery|"
                               L"release StructuredQuery|release TerminalEmulation|"),
          "released in order", __LINE__, released);
    CHECK(OutsideCom());
    CHECK_EQ(FailureOf([&] { session.NumResponseLines(); }),
             L"NumResponseLines failed: the terminal's automation objects have been released");
    CHECK_EQ(FailureOf([&] { session.ResponseLine(0); }),
             L"ResponseLine failed: the terminal's automation objects have been released");
    CHECK_EQ(FailureOf([&] { session.ExecuteXMLQuery(L"<A/>", L"<H/>"); }),
             L"ExecuteXMLQuery failed: the terminal's automation objects have been released");
    session.Release();
    CHECK(ServerEnded(from));
}

// The terminal closed in the middle of a session: every later call fails with COM's error for a
// lost server, promptly, and ending the session does not hang.
void ClosedTerminalFailsEveryCall() {
    const std::size_t from = JournalLines().size();
    {
        TerminalSession session;
        Enter(session, L"SON/ZQA");
        Enter(session, L"PID");
        const DWORD pid = static_cast<DWORD>(std::stoul(session.ResponseLine(0)));
        const HANDLE server = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        CHECK(server != nullptr);
        if (!server)
            return;
        CHECK(TerminateProcess(server, 1));
        CHECK(WaitForSingleObject(server, 10000) == WAIT_OBJECT_0);
        CloseHandle(server);

        const std::wstring entry = FailureOf([&] { Enter(session, L"*R"); });
        std::fprintf(stderr, "     (closed terminal: %s)\n", Utf8(entry).c_str());
        CHECK(entry.starts_with(L"MakeEntry(\"<FORMAT>*R</FORMAT>\") failed: ") &&
              (Contains(entry, L"(0x80010108)") || Contains(entry, L"(0x800706BA)") ||
               Contains(entry, L"(0x800706BE)") || Contains(entry, L"(0x80010007)")));
        CHECK(FailureOf([&] {
                  session.NumResponseLines();
              }).starts_with(L"NumResponseLines failed: "));
        CHECK(FailureOf([&] { session.ResponseLine(0); }).starts_with(L"ResponseLine(0) failed: "));
        CHECK(FailureOf([&] {
                  session.ExecuteXMLQuery(L"<A/>", L"<H/>");
              }).starts_with(L"ExecuteXMLQuery failed: "));
    }
    CHECK(OutsideCom());
    // Killed, the server wrote no exit line.
    CHECK(!Contains(JournalFrom(from), L"exit|"));
}

// The first start of a COM server in a new Wine prefix can outlast Wine's wait for it (about
// 30 s, then E_NOINTERFACE) on a busy machine; later starts take a second or two. Starting the
// stand-in once before the checks keeps that out of them.
int WarmUp() {
    const ULONGLONG started = GetTickCount64();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const std::size_t from = JournalLines().size();
        try {
            TerminalSession session;
            session.Release();
            if (!ServerEnded(from))
                continue;
            std::printf("   stand-in started in %lu ms (attempt %d)\n",
                        static_cast<unsigned long>(GetTickCount64() - started), attempt);
            return 0;
        } catch (const CallFailed& failed) {
            std::printf("   warm-up attempt %d: %s\n", attempt, Utf8(failed.message()).c_str());
        }
    }
    return 1;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 2 && !(argc == 3 && std::wstring(argv[2]) == L"--warm-up")) {
        std::fprintf(stderr, "usage: terminal-driver <journal> [--warm-up]\n");
        return 2;
    }
    journalPath = argv[1];
    const bool warmUp = argc == 3;
    LocalFree(argv);
    // Each line shows at once, so that a run stopped by its time limit shows where it stood.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (warmUp)
        return WarmUp();

    const std::pair<const char*, void (*)()> cases[] = {
        {"SignInTwoPagesAndWideText", SignInTwoPagesAndWideText},
        {"XmlAnswerTakesRequestThenHeader", XmlAnswerTakesRequestThenHeader},
        {"ErrorsNameTheCallAndTheReason", ErrorsNameTheCallAndTheReason},
        {"MissingNamesAreNamed", MissingNamesAreNamed},
        {"LineCountInEveryIntegerForm", LineCountInEveryIntegerForm},
        {"LongEmptyAndNullLines", LongEmptyAndNullLines},
        {"NamesResolvedOncePerObject", NamesResolvedOncePerObject},
        {"UnknownProgIdsLeaveNothingBehind", UnknownProgIdsLeaveNothingBehind},
        {"ReleaseOrderThenComLeft", ReleaseOrderThenComLeft},
        {"ClosedTerminalFailsEveryCall", ClosedTerminalFailsEveryCall},
    };
    for (const auto& [name, run] : cases) {
        const int before = failures;
        const std::size_t from = JournalLines().size();
        const ULONGLONG started = GetTickCount64();
        try {
            run();
        } catch (const CallFailed& failed) {
            ++failures;
            std::fprintf(stderr, "FAIL %s: unexpected failure: %s\n", name,
                         Utf8(failed.message()).c_str());
        } catch (const std::exception& e) {
            ++failures;
            std::fprintf(stderr, "FAIL %s: %s\n", name, e.what());
        }
        // Each case starts with no stand-in running (the killed one wrote no exit line).
        if (std::string(name) != "ClosedTerminalFailsEveryCall" &&
            Contains(JournalFrom(from), L"start|") && !ServerEnded(from)) {
            ++failures;
            std::fprintf(stderr, "FAIL %s: the stand-in did not end\n", name);
        }
        std::printf("%s %s (%lu ms)\n", failures == before ? "ok  " : "FAIL", name,
                    static_cast<unsigned long>(GetTickCount64() - started));
    }
    std::printf("%d checks, %d failed\n", checks, failures);
    return failures == 0 && checks > 0 ? 0 : 1;
}
