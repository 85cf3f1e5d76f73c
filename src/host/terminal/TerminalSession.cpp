/*
 * Wraps two COM automation objects so the session's public methods can be called with wide strings
 * and get wide strings or an int back. An Apartment enters COM on the calling thread. Each
 * Automation object is created from its ProgID and called by name through IDispatch::Invoke, with
 * each name's DISPID looked up once and cached. Variant holders own every argument and result and
 * clear it when they go out of scope. Each failure, whether an HRESULT, an exception raised inside
 * the object or a result of the wrong type, becomes a CallFailed that names the call and gives the
 * error's text and code.
 */
#include "host/terminal/TerminalSession.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>

#include <cstdio>
#include <cwctype>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace terminal {
namespace {

std::wstring Hex(HRESULT hr) {
    wchar_t text[16];
    // "0x" plus eight hex digits plus the terminator is 11 characters, so the 16-character buffer
    // always fits.
    std::swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::wstring Trimmed(std::wstring text) {
    // System message texts end in a period and a line break; both are dropped, so "Class not
    // registered.\r\n" becomes "Class not registered" before the code is appended.
    while (!text.empty() && (std::iswspace(text.back()) || text.back() == L'.'))
        text.pop_back();
    return text;
}

// RPC's own failures as HRESULTs (HRESULT_FROM_WIN32 is no constant expression everywhere).
constexpr HRESULT kServerUnavailable = static_cast<HRESULT>(0x800706BAUL);
constexpr HRESULT kCallFailed = static_cast<HRESULT>(0x800706BEUL);

// The codes a terminal call meets most, for systems without a message text for them.
std::wstring KnownText(HRESULT hr) {
    switch (hr) {
    case CO_E_CLASSSTRING:
        return L"Invalid class string (the program is not installed)";
    case REGDB_E_CLASSNOTREG:
        return L"Class not registered";
    case CO_E_SERVER_EXEC_FAILURE:
        return L"Server execution failed";
    case RPC_E_DISCONNECTED:
        return L"The object invoked has disconnected from its clients";
    case kServerUnavailable:
        return L"The RPC server is unavailable";
    case kCallFailed:
        return L"The remote procedure call failed";
    case RPC_E_SERVERFAULT:
        return L"The server threw an exception";
    case DISP_E_BADINDEX:
        return L"Invalid index";
    case DISP_E_UNKNOWNNAME:
        return L"Unknown name";
    case DISP_E_MEMBERNOTFOUND:
        return L"Member not found";
    case DISP_E_TYPEMISMATCH:
        return L"Type mismatch";
    case DISP_E_BADPARAMCOUNT:
        return L"Invalid number of parameters";
    default:
        return L"Error";
    }
}

// The system's text for an error code, with the code: "Class not registered (0x80040154)".
std::wstring Describe(HRESULT hr) {
    wchar_t* buffer = nullptr;
    // FormatMessageW allocates the buffer itself, which is why it is released with LocalFree
    // whether or not any text came back.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length > 0 && buffer ? Trimmed(std::wstring(buffer, length)) : L"";
    if (buffer)
        LocalFree(buffer);
    // Codes the system has no text for fall back to KnownText, and unlisted ones to the plain word
    // "Error", so the code is always shown next to some text.
    if (text.empty())
        text = KnownText(hr);
    return text + L" (" + Hex(hr) + L")";
}

std::wstring FromBstr(BSTR text) {
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

// An exception raised inside the object: its own description and source, then its code.
std::wstring DescribeException(EXCEPINFO& info) {
    // Some objects fill in the exception details only on request; the deferred fill-in has to run
    // before the BSTRs are read.
    if (info.pfnDeferredFillIn)
        info.pfnDeferredFillIn(&info);
    const std::wstring description = Trimmed(FromBstr(info.bstrDescription));
    const std::wstring source = FromBstr(info.bstrSource);
    std::wstring code;
    // An exception carries either an scode or a wCode; a zero scode means the wCode is the one to
    // show, as in "code 1001".
    if (info.scode != 0)
        code = Hex(info.scode);
    else
        code = L"code " + std::to_wstring(info.wCode);
    // The caller owns the three BSTRs of an EXCEPINFO. They are freed here and the struct is
    // zeroed, so no later use can free them again.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    info = {};
    std::wstring text = description.empty() ? L"the object raised an error" : description;
    if (!source.empty())
        text += L" [" + source + L"]";
    return text + L" (" + code + L")";
}

const wchar_t* TypeName(VARTYPE type) {
    // Masking with VT_TYPEMASK drops the BYREF and ARRAY flags, so a VT_I4 passed by reference is
    // still reported as a whole number.
    switch (type & VT_TYPEMASK) {
    case VT_EMPTY:
        return L"nothing";
    case VT_NULL:
        return L"null";
    case VT_BSTR:
        return L"text";
    case VT_BOOL:
        return L"a yes/no value";
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
        return L"a whole number";
    case VT_R4:
    case VT_R8:
    case VT_DECIMAL:
    case VT_CY:
        return L"a fractional number";
    case VT_DATE:
        return L"a date";
    case VT_DISPATCH:
    case VT_UNKNOWN:
        return L"an object";
    case VT_ERROR:
        return L"an error code";
    default:
        return L"a value of another kind";
    }
}

// Owns one VARIANT and clears it on destruction, which frees any BSTR or interface it holds.
// Copying is deleted because two owners would free the same contents twice.
class Variant {
  public:
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    VARIANT value;
};

// The value itself when the object hands back a reference to it.
const VARIANT& Dereferenced(const VARIANT& value) {
    // Only one level of VT_BYREF|VT_VARIANT is followed. A null inner pointer leaves the outer
    // value as it is, and that value then matches no case in its readers.
    if (V_VT(&value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&value))
        return *V_VARIANTREF(&value);
    return value;
}

// Every integer form of a VARIANT, read as it is (no assumption about which one arrives).
std::optional<long long> IntegerOf(const VARIANT& given) {
    const VARIANT& v = Dereferenced(given);
    const bool byRef = (V_VT(&v) & VT_BYREF) != 0;
    // A by-reference value with a null pointer has nothing to read, so it counts as no integer
    // instead of being dereferenced.
    if (byRef && !V_BYREF(&v))
        return std::nullopt;
    switch (V_VT(&v) & ~VT_BYREF) {
    case VT_I1:
        return byRef ? *V_I1REF(&v) : V_I1(&v);
    case VT_UI1:
        return byRef ? *V_UI1REF(&v) : V_UI1(&v);
    case VT_I2:
        return byRef ? *V_I2REF(&v) : V_I2(&v);
    case VT_UI2:
        return byRef ? *V_UI2REF(&v) : V_UI2(&v);
    case VT_I4:
        return byRef ? *V_I4REF(&v) : V_I4(&v);
    case VT_UI4:
        return byRef ? *V_UI4REF(&v) : V_UI4(&v);
    case VT_INT:
        return byRef ? *V_INTREF(&v) : V_INT(&v);
    case VT_UINT:
        return byRef ? *V_UINTREF(&v) : V_UINT(&v);
    case VT_I8:
        return byRef ? *V_I8REF(&v) : V_I8(&v);
    case VT_UI8: {
        // Unsigned 64-bit values above LLONG_MAX are clamped instead of wrapping to negative
        // numbers. A clamped count then fails NumResponseLines' range check as too large.
        const ULONGLONG value = byRef ? *V_UI8REF(&v) : V_UI8(&v);
        if (value > static_cast<ULONGLONG>(std::numeric_limits<long long>::max()))
            return std::numeric_limits<long long>::max();
        return static_cast<long long>(value);
    }
    default:
        return std::nullopt;
    }
}

// Text in a VARIANT: a null BSTR is COM's empty text.
std::optional<std::wstring> TextOf(const VARIANT& given) {
    const VARIANT& v = Dereferenced(given);
    if (V_VT(&v) == VT_BSTR)
        return FromBstr(V_BSTR(&v));
    // A by-reference BSTR whose pointer is null reads as empty text, just as a null BSTR does.
    if (V_VT(&v) == (VT_BSTR | VT_BYREF))
        return V_BSTRREF(&v) ? FromBstr(*V_BSTRREF(&v)) : std::wstring();
    return std::nullopt;
}

// Entering COM on this thread, left again when the session ends. A thread that is already in
// COM's multithreaded apartment stays there (the calls work from it too), and is not left.
class Apartment {
  public:
    Apartment() {
        // S_FALSE, which means the thread was already apartment-threaded, is a success and still
        // sets entered_, because every successful CoInitializeEx needs its own CoUninitialize.
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // RPC_E_CHANGED_MODE means the thread is already multithreaded. Nothing was entered here,
        // so entered_ stays false and the destructor does not leave COM.
        if (hr == RPC_E_CHANGED_MODE)
            return;
        if (FAILED(hr))
            throw CallFailed(L"Starting COM failed: " + Describe(hr));
        entered_ = true;
    }
    ~Apartment() {
        if (entered_)
            CoUninitialize();
    }
    Apartment(const Apartment&) = delete;
    Apartment& operator=(const Apartment&) = delete;

  private:
    bool entered_ = false;
};

// One automation object, created by its ProgID and called by name through IDispatch. Each name is
// resolved once, on its first call, and its DISPID kept.
class Automation {
  public:
    explicit Automation(const std::wstring& progId) : progId_(progId) {
        CLSID clsid;
        HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
        if (FAILED(hr))
            throw CallFailed(L"Creating " + progId + L" failed: " + Describe(hr));
        void* object = nullptr;
        // Both in-process and local-server registrations are accepted, and the object is asked for
        // IDispatch directly since every call is late-bound.
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                              IID_IDispatch, &object);
        // If the constructor throws, no destructor runs, so nothing is left to release; dispatch_
        // is set only after creation succeeds.
        if (FAILED(hr) || !object)
            throw CallFailed(L"Creating " + progId + L" failed: " + Describe(hr));
        dispatch_ = static_cast<IDispatch*>(object);
    }
    ~Automation() {
        if (dispatch_)
            dispatch_->Release();
    }
    Automation(const Automation&) = delete;
    Automation& operator=(const Automation&) = delete;

    // Calls `name` with `args` (in order) as a method, or reads it as a property when it takes
    // none; `call` names the call in an error ("ResponseLine(3)").
    void Call(const wchar_t* name, std::vector<Variant*> args, const std::wstring& call,
              VARIANT* result) {
        const DISPID id = IdOf(name, call);
        // IDispatch takes the arguments last to first.
        std::vector<VARIANTARG> reversed;
        // The copies are shallow: the Variant holders keep ownership of any BSTRs and free them
        // after Invoke returns. Reversing turns Call's first-to-last order into IDispatch's
        // last-to-first, so ("req", "hdr") is sent as rgvarg = {"hdr", "req"}.
        for (auto it = args.rbegin(); it != args.rend(); ++it)
            reversed.push_back((*it)->value);
        DISPPARAMS params = {};
        params.rgvarg = reversed.empty() ? nullptr : reversed.data();
        params.cArgs = static_cast<UINT>(reversed.size());
        EXCEPINFO exception = {};
        UINT argError = 0;
        // With no arguments, the name may be either a method or a property, so both flags are set.
        // With arguments, only a method call is made.
        const WORD flags = args.empty() ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_METHOD;
        const HRESULT hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                             result, &exception, &argError);
        // DISP_E_EXCEPTION is the only code for which Invoke has filled in EXCEPINFO, so the
        // object's own description is used only in that case.
        if (hr == DISP_E_EXCEPTION)
            throw CallFailed(call + L" failed: " + DescribeException(exception));
        if (FAILED(hr))
            throw CallFailed(call + L" failed: " + Describe(hr));
    }

  private:
    DISPID IdOf(const wchar_t* name, const std::wstring& call) {
        // Only successful lookups are cached, so a name that failed is looked up again on its next
        // call.
        const auto known = ids_.find(name);
        if (known != ids_.end())
            return known->second;
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        DISPID id = DISPID_UNKNOWN;
        const HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        if (hr == DISP_E_UNKNOWNNAME)
            throw CallFailed(call + L" failed: " + progId_ + L" does not offer " + name + L" (" +
                             Hex(hr) + L")");
        if (FAILED(hr))
            throw CallFailed(call + L" failed: " + Describe(hr));
        // The key is a copy of the name, so callers' string literals need not outlive the map.
        ids_.emplace(name, id);
        return id;
    }

    std::wstring progId_;
    IDispatch* dispatch_ = nullptr;
    std::map<std::wstring, DISPID> ids_;
};

Variant* Text(Variant& holder, const std::wstring& text) {
    V_VT(&holder.value) = VT_BSTR;
    // The size is passed explicitly, so embedded null characters survive in the BSTR.
    V_BSTR(&holder.value) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!V_BSTR(&holder.value)) {
        // On allocation failure, the holder is put back to VT_EMPTY so its destructor sees an
        // empty VARIANT.
        V_VT(&holder.value) = VT_EMPTY;
        throw CallFailed(L"Out of memory for a text of " + std::to_wstring(text.size()) +
                         L" characters");
    }
    return &holder;
}

std::wstring Quoted(const std::wstring& text) {
    // Entries longer than 40 characters are cut in error messages: a 50-character entry shows its
    // first 40 characters followed by "...".
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown)
        return L"\"" + text + L"\"";
    return L"\"" + text.substr(0, kShown) + L"...\"";
}

} // namespace

// Declared in this order so that they are released in the opposite one: the structured query,
// then the terminal, then COM.
struct TerminalSession::Objects {
    // Members are constructed in declaration order, not initializer order. The apartment is
    // entered first, then the terminal is created, then the query. If the query's creation throws,
    // the terminal is released and then COM is left.
    Objects(const std::wstring& terminalProgId, const std::wstring& queryProgId)
        : terminal(terminalProgId), query(queryProgId) {}
    Apartment apartment;
    Automation terminal;
    Automation query;
};

TerminalSession::TerminalSession(const std::wstring& terminalProgId,
                                 const std::wstring& queryProgId)
    : objects_(std::make_unique<Objects>(terminalProgId, queryProgId)) {}

TerminalSession::~TerminalSession() {
    Release();
}

void TerminalSession::Release() noexcept {
    // Resetting an empty pointer does nothing, so Release can be called twice, and the
    // destructor's call is harmless after an explicit one.
    objects_.reset();
}

namespace {
// objects_ is null only after Release, so every public call checks through here and reports the
// release instead of dereferencing null.
Automation& Usable(Automation* object, const wchar_t* call) {
    if (!object)
        throw CallFailed(std::wstring(call) +
                         L" failed: the terminal's automation objects have been released");
    return *object;
}
} // namespace

void TerminalSession::MakeEntry(const std::wstring& entry) {
    Automation& terminal = Usable(objects_ ? &objects_->terminal : nullptr, L"MakeEntry");
    Variant text;
    Variant result;
    // The result is not read, but it is still received into a Variant so whatever the terminal
    // returns gets cleared.
    terminal.Call(L"MakeEntry", {Text(text, entry)}, L"MakeEntry(" + Quoted(entry) + L")",
                  &result.value);
}

int TerminalSession::NumResponseLines() {
    Automation& terminal = Usable(objects_ ? &objects_->terminal : nullptr, L"NumResponseLines");
    Variant result;
    terminal.Call(L"NumResponseLines", {}, L"NumResponseLines", &result.value);
    // Any integer VARIANT type is accepted: 24 as VT_I2 gives 24, text gives "the terminal
    // answered text", and 10000 fails the range check.
    const std::optional<long long> count = IntegerOf(result.value);
    if (!count)
        throw CallFailed(std::wstring(L"NumResponseLines failed: the terminal answered ") +
                         TypeName(V_VT(&result.value)) + L", not a number of lines");
    if (*count < 0 || *count > kMaxResponseLines)
        throw CallFailed(L"NumResponseLines failed: the terminal answered " +
                         std::to_wstring(*count) + L", not a number of lines of one page (0 to " +
                         std::to_wstring(kMaxResponseLines) + L")");
    return static_cast<int>(*count);
}

std::wstring TerminalSession::ResponseLine(int index) {
    Automation& terminal = Usable(objects_ ? &objects_->terminal : nullptr, L"ResponseLine");
    const std::wstring call = L"ResponseLine(" + std::to_wstring(index) + L")";
    Variant argument;
    V_VT(&argument.value) = VT_I4;
    // The index is sent unchecked as a VT_I4; an out-of-range index is left to the terminal, whose
    // error comes back as a CallFailed.
    V_I4(&argument.value) = index;
    Variant result;
    terminal.Call(L"ResponseLine", {&argument}, call, &result.value);
    std::optional<std::wstring> line = TextOf(result.value);
    if (!line)
        throw CallFailed(call + L" failed: the terminal answered " + TypeName(V_VT(&result.value)) +
                         L", not a line of text");
    return std::move(*line);
}

std::wstring TerminalSession::ExecuteXMLQuery(const std::wstring& request,
                                              const std::wstring& applicationHeader) {
    Automation& query = Usable(objects_ ? &objects_->query : nullptr, L"ExecuteXMLQuery");
    Variant requestText;
    Variant headerText;
    Variant result;
    // The request and the header are passed in this order and arrive at the object in that same
    // order, because Call reverses them into IDispatch's convention.
    query.Call(L"ExecuteXMLQuery",
               {Text(requestText, request), Text(headerText, applicationHeader)},
               L"ExecuteXMLQuery", &result.value);
    std::optional<std::wstring> answer = TextOf(result.value);
    if (!answer)
        throw CallFailed(std::wstring(L"ExecuteXMLQuery failed: the structured query answered ") +
                         TypeName(V_VT(&result.value)) + L", not an XML text");
    return std::move(*answer);
}

} // namespace terminal
