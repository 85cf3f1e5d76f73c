#pragma once

#include <exception>
#include <memory>
#include <string>

// The reservation terminal's two automation objects on the agent's Windows workstation, reached
// through COM late binding. Standard C++ and the Windows API only: wide strings in and out, no
// COM type in this header, so the program's Qt side (TerminalHost) and the test driver both use
// it as is.

namespace terminal {

inline constexpr wchar_t kTerminalProgId[] = L"HostAccess.TerminalEmulation";
inline constexpr wchar_t kQueryProgId[] = L"HostAccess.StructuredQuery";

// A response page is one terminal screen; a line count above this is a broken answer, and reading
// that many lines one call at a time would freeze the program for minutes.
inline constexpr long long kMaxResponseLines = 9999;

// Any failure of a call on the objects: which call, and why (the error's text and its code).
class CallFailed : public std::exception {
  public:
    explicit CallFailed(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& message() const noexcept { return message_; }
    const char* what() const noexcept override {
        return "a call on the reservation terminal's automation objects failed";
    }

  private:
    std::wstring message_;
};

// Both objects for the life of one session. COM is entered apartment-threaded on the creating
// thread, which must be the thread of every later call. Not copyable.
class TerminalSession {
  public:
    // Enters COM and creates the terminal object, then the structured-query object. If either
    // cannot be created, whatever was created is released, COM is left and CallFailed is thrown.
    TerminalSession(const std::wstring& terminalProgId = kTerminalProgId,
                    const std::wstring& queryProgId = kQueryProgId);
    // Release().
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Terminal: submits one entry, already wrapped as "<FORMAT>entry</FORMAT>".
    void MakeEntry(const std::wstring& entry);
    // The number of lines of the current page; accepted in any integer form the object returns,
    // from 0 to kMaxResponseLines.
    int NumResponseLines();
    // One line of the current page, zero-based; an empty and a null text both give "".
    std::wstring ResponseLine(int index);

    // Structured query: the request first, the application header second; the answer's XML.
    std::wstring ExecuteXMLQuery(const std::wstring& request,
                                 const std::wstring& applicationHeader);

    // Releases the structured-query object, then the terminal object, then leaves COM. Every later
    // call fails. A second call does nothing.
    void Release() noexcept;

  private:
    struct Objects;
    std::unique_ptr<Objects> objects_;
};

} // namespace terminal
