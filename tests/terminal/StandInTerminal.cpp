// A stand-in for the reservation terminal's two automation objects: an out-of-process COM server
// (a Windows executable) offering "HostAccess.TerminalEmulation" and "HostAccess.StructuredQuery"
// through a hand-written IDispatch each, answering from a fixed script of screens.
//
//   standin-terminal.exe /regserver <journal>   registers both ProgIDs for the current user,
//                                               with this executable as their LocalServer32
//   standin-terminal.exe -Embedding /journal <journal>   (started by COM) serves the objects
//
// The journal is a text file to which the server appends what happens to its objects ("create
// TerminalEmulation", "release StructuredQuery", "exit"), so that a test can see the release
// order from outside. The server ends when its last object is released, or after two minutes.
//
// The terminal's script (entries are taken out of their "<FORMAT>...</FORMAT>" wrapping):
//   any entry before sign-on    a sign-in screen ("SIGN IN")
//   SON/<agent>                 signs on
//   *R                          a booking in two pages: the first ends with ")<SOM/>", "MD" gives
//                               the second, which repeats the first page's last line
//   FAIL...                     MakeEntry raises an error with EXCEPINFO
//   COUNT <type> <value>        a three-line page whose line count comes back as the VARIANT type
//                               given (I1 UI1 I2 UI2 I4 UI4 INT UINT I8 UI8 BSTR R8 EMPTY)
//   LONG                        one line of 10,000 characters
//   BLANK                       an empty text, a null text, then a line that is no text at all
//   WIDE                        one line of characters beyond Latin-1 (a surrogate pair included)
//   PID                         this server's process id
//   NAMES                       how often each name was resolved through GetIDsOfNames
// A line index out of the page fails with DISP_E_BADINDEX. The structured query answers with an
// XML document holding the header and the request it was given; the request "FAIL" raises an
// error with EXCEPINFO (a wCode, no scode), "NUMBER" answers with an integer.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <objbase.h>
#include <oleauto.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// {94AC8BC3-DEFC-4C5C-B5B4-F38342EDABAB}
const CLSID kTerminalClsid = {
    0x94ac8bc3, 0xdefc, 0x4c5c, {0xb5, 0xb4, 0xf3, 0x83, 0x42, 0xed, 0xab, 0xab}};
// {8FBA08F5-5BF3-413C-A6D9-C047906254B3}
const CLSID kQueryClsid = {
    0x8fba08f5, 0x5bf3, 0x413c, {0xa6, 0xd9, 0xc0, 0x47, 0x90, 0x62, 0x54, 0xb3}};

std::wstring journalPath;
DWORD mainThread = 0;
LONG liveObjects = 0;
LONG serverLocks = 0;
bool stopping = false;
DWORD terminalCookie = 0;
DWORD queryCookie = 0;
std::map<std::wstring, int> namesResolved;

void Journal(const std::string& line) {
    if (journalPath.empty())
        return;
    const HANDLE file = CreateFileW(journalPath.c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The last object gone and no lock held: no new activations, then end the message loop.
void StopWhenUnused() {
    if (liveObjects > 0 || serverLocks > 0 || stopping)
        return;
    stopping = true;
    CoRevokeClassObject(terminalCookie);
    CoRevokeClassObject(queryCookie);
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
}

BSTR Bstr(const std::wstring& text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

HRESULT Raise(EXCEPINFO* info, const wchar_t* source, const wchar_t* description, SCODE scode,
              WORD wCode) {
    if (info) {
        *info = {};
        info->bstrSource = SysAllocString(source);
        info->bstrDescription = SysAllocString(description);
        info->scode = scode;
        info->wCode = wCode;
    }
    return DISP_E_EXCEPTION;
}

// The argument of the given position (0 = first) in the caller's order, converted.
HRESULT Argument(DISPPARAMS* params, UINT position, VARTYPE type, VARIANT* out) {
    if (!params || position >= params->cArgs)
        return DISP_E_BADPARAMCOUNT;
    VariantInit(out);
    const HRESULT hr =
        VariantChangeType(out, &params->rgvarg[params->cArgs - 1 - position], 0, type);
    return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

// IUnknown and IDispatch for one object with a name table; Call does the work.
class DispatchObject : public IDispatch {
  public:
    DispatchObject(const char* className, std::vector<std::wstring> names)
        : className_(className), names_(std::move(names)) {
        ++liveObjects;
        Journal(std::string("create ") + className_);
    }
    virtual ~DispatchObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            Journal(std::string("release ") + className_);
            delete this;
            --liveObjects;
            StopWhenUnused();
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                            DISPID* ids) override {
        HRESULT result = S_OK;
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            for (std::size_t n = 0; n < names_.size(); ++n) {
                if (_wcsicmp(names[i], names_[n].c_str()) == 0) {
                    ids[i] = static_cast<DISPID>(n + 1);
                    ++namesResolved[names_[n]];
                }
            }
            if (ids[i] == DISPID_UNKNOWN)
                result = DISP_E_UNKNOWNNAME;
        }
        return result;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* info, UINT*) override {
        if (id < 1 || static_cast<std::size_t>(id) > names_.size())
            return DISP_E_MEMBERNOTFOUND;
        VARIANT ignored;
        VariantInit(&ignored);
        VARIANT* out = result ? result : &ignored;
        VariantInit(out);
        const HRESULT hr = Call(names_[id - 1], params, out, info);
        VariantClear(&ignored);
        return hr;
    }

  protected:
    virtual HRESULT Call(const std::wstring& name, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO* info) = 0;

  private:
    LONG references_ = 1;
    const char* className_;
    std::vector<std::wstring> names_;
};

class Terminal final : public DispatchObject {
  public:
    Terminal()
        : DispatchObject("TerminalEmulation",
                         {L"MakeEntry", L"NumResponseLines", L"ResponseLine"}) {}
    ~Terminal() override { ForgetCount(); }

  protected:
    HRESULT Call(const std::wstring& name, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* info) override {
        if (name == L"MakeEntry") {
            VARIANT entry;
            if (const HRESULT hr = Argument(params, 0, VT_BSTR, &entry); FAILED(hr))
                return hr;
            const HRESULT hr = MakeEntry(
                Unwrapped(std::wstring(V_BSTR(&entry), SysStringLen(V_BSTR(&entry)))), info);
            VariantClear(&entry);
            return hr;
        }
        if (name == L"NumResponseLines") {
            if (count_)
                return VariantCopy(result, &*count_);
            V_VT(result) = VT_I4;
            V_I4(result) = static_cast<LONG>(page_.size());
            return S_OK;
        }
        VARIANT index;
        if (const HRESULT hr = Argument(params, 0, VT_I4, &index); FAILED(hr))
            return hr;
        if (V_I4(&index) < 0 || static_cast<std::size_t>(V_I4(&index)) >= page_.size())
            return DISP_E_BADINDEX;
        const Line& line = page_[static_cast<std::size_t>(V_I4(&index))];
        if (line.kind == Line::NoText)
            return S_OK; // VT_EMPTY
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = line.kind == Line::NullText ? nullptr : Bstr(line.text);
        return S_OK;
    }

  private:
    struct Line {
        enum Kind { Text, NullText, NoText } kind = Text;
        std::wstring text;
    };
    using Page = std::vector<Line>;

    static std::wstring Unwrapped(const std::wstring& entry) {
        const std::wstring open = L"<FORMAT>";
        const std::wstring close = L"</FORMAT>";
        if (entry.size() >= open.size() + close.size() && entry.starts_with(open) &&
            entry.ends_with(close))
            return entry.substr(open.size(), entry.size() - open.size() - close.size());
        return entry;
    }

    static Page Lines(std::initializer_list<std::wstring> texts) {
        Page page;
        for (const std::wstring& text : texts)
            page.push_back({Line::Text, text});
        return page;
    }

    void ForgetCount() {
        if (count_)
            VariantClear(&*count_);
        count_.reset();
    }

    HRESULT MakeEntry(const std::wstring& entry, EXCEPINFO* info) {
        ForgetCount();
        if (!signedOn_ && !entry.starts_with(L"SON/")) {
            page_ = Lines({L"SIGN IN<CARRIAGE_RETURN/>", L"<SOM/><EOM/>"});
            return S_OK;
        }
        if (entry.starts_with(L"SON/")) {
            signedOn_ = true;
            page_ = Lines({L"<SOM/>" + entry.substr(4) + L" SIGNED ON<EOM/>"});
        } else if (entry == L"*R") {
            page_ = Lines({L"<SOM/>1.1SMITH/JOHN MR", L" 1 BA 117 Y 12MAR LHRJFK HK1  0830  1100",
                           L")<SOM/>"});
            nextPage_ = Lines({L" 1 BA 117 Y 12MAR LHRJFK HK1  0830  1100",
                               L" 2 BA 118 Y 19MAR JFKLHR HK1  1900  0700<EOM/>"});
        } else if (entry == L"MD") {
            page_ = nextPage_.empty() ? Lines({L"<SOM/>NOTHING TO SCROLL<EOM/>"}) : nextPage_;
            nextPage_.clear();
        } else if (entry.starts_with(L"FAIL")) {
            return Raise(info, L"HostAccess.TerminalEmulation", L"Host link is down.", E_FAIL, 0);
        } else if (entry.starts_with(L"COUNT ")) {
            page_ = Lines({L"<SOM/>ONE", L"TWO", L"THREE<EOM/>"});
            count_ = Count(entry.substr(6));
        } else if (entry == L"LONG") {
            std::wstring line;
            for (int i = 0; i < 1000; ++i)
                line += L"0123456789";
            page_ = Lines({line});
        } else if (entry == L"BLANK") {
            page_ = {{Line::Text, L""}, {Line::NullText, L""}, {Line::NoText, L""}};
        } else if (entry == L"WIDE") {
            page_ = Lines({L"<SOM/>\u00c4\u00d6\u00dc \u4e2d\u6587 \u20ac \U0001F600<EOM/>"});
        } else if (entry == L"PID") {
            page_ = Lines({std::to_wstring(GetCurrentProcessId())});
        } else if (entry == L"NAMES") {
            page_.clear();
            for (const auto& [name, times] : namesResolved)
                page_.push_back({Line::Text, name + L"=" + std::to_wstring(times)});
        } else {
            page_ = Lines({L"<SOM/>CHECK FORMAT<EOM/>"});
        }
        return S_OK;
    }

    // "I2 3": the count 3 as a VT_I2.
    static VARIANT Count(const std::wstring& spec) {
        const std::size_t blank = spec.find(L' ');
        const std::wstring type = spec.substr(0, blank);
        const std::wstring value = blank == std::wstring::npos ? L"" : spec.substr(blank + 1);
        const long long number = std::wcstoll(value.c_str(), nullptr, 10);
        VARIANT v;
        VariantInit(&v);
        if (type == L"I1") {
            V_VT(&v) = VT_I1;
            V_I1(&v) = static_cast<CHAR>(number);
        } else if (type == L"UI1") {
            V_VT(&v) = VT_UI1;
            V_UI1(&v) = static_cast<BYTE>(number);
        } else if (type == L"I2") {
            V_VT(&v) = VT_I2;
            V_I2(&v) = static_cast<SHORT>(number);
        } else if (type == L"UI2") {
            V_VT(&v) = VT_UI2;
            V_UI2(&v) = static_cast<USHORT>(number);
        } else if (type == L"I4") {
            V_VT(&v) = VT_I4;
            V_I4(&v) = static_cast<LONG>(number);
        } else if (type == L"UI4") {
            V_VT(&v) = VT_UI4;
            V_UI4(&v) = static_cast<ULONG>(number);
        } else if (type == L"INT") {
            V_VT(&v) = VT_INT;
            V_INT(&v) = static_cast<INT>(number);
        } else if (type == L"UINT") {
            V_VT(&v) = VT_UINT;
            V_UINT(&v) = static_cast<UINT>(number);
        } else if (type == L"I8") {
            V_VT(&v) = VT_I8;
            V_I8(&v) = number;
        } else if (type == L"UI8") {
            V_VT(&v) = VT_UI8;
            V_UI8(&v) = std::wcstoull(value.c_str(), nullptr, 10);
        } else if (type == L"BSTR") {
            V_VT(&v) = VT_BSTR;
            V_BSTR(&v) = Bstr(value);
        } else if (type == L"R8") {
            V_VT(&v) = VT_R8;
            V_R8(&v) = std::wcstod(value.c_str(), nullptr);
        }
        return v;
    }

    bool signedOn_ = false;
    Page page_;
    Page nextPage_;
    std::optional<VARIANT> count_;
};

class StructuredQuery final : public DispatchObject {
  public:
    StructuredQuery() : DispatchObject("StructuredQuery", {L"ExecuteXMLQuery"}) {}

  protected:
    HRESULT Call(const std::wstring&, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* info) override {
        VARIANT request;
        VARIANT header;
        if (const HRESULT hr = Argument(params, 0, VT_BSTR, &request); FAILED(hr))
            return hr;
        if (const HRESULT hr = Argument(params, 1, VT_BSTR, &header); FAILED(hr)) {
            VariantClear(&request);
            return hr;
        }
        const std::wstring requestText(V_BSTR(&request), SysStringLen(V_BSTR(&request)));
        const std::wstring headerText(V_BSTR(&header), SysStringLen(V_BSTR(&header)));
        VariantClear(&request);
        VariantClear(&header);
        if (requestText == L"FAIL")
            return Raise(info, L"HostAccess.StructuredQuery", L"Query service unavailable", 0,
                         1001);
        if (requestText == L"NUMBER") {
            V_VT(result) = VT_I4;
            V_I4(result) = 42;
            return S_OK;
        }
        V_VT(result) = VT_BSTR;
        V_BSTR(result) =
            Bstr(L"<?xml version=\"1.0\"?><Answer><Header>" + headerText + L"</Header><Request>" +
                 requestText + L"</Request><RecordLocator>K2X9QZ</RecordLocator></Answer>");
        return S_OK;
    }
};

template <typename Object> class Factory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (stopping)
            return CO_E_SERVER_STOPPING;
        auto* object = new Object();
        const HRESULT hr = object->QueryInterface(iid, out);
        object->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        if (lock) {
            ++serverLocks;
        } else {
            --serverLocks;
            StopWhenUnused();
        }
        return S_OK;
    }
};

std::wstring GuidText(const CLSID& clsid) {
    wchar_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    return text;
}

bool SetDefault(HKEY root, const std::wstring& key, const std::wstring& value) {
    return RegSetKeyValueW(root, key.c_str(), nullptr, REG_SZ, value.c_str(),
                           static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

bool WriteClasses(HKEY root, const std::wstring& journal) {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring server = L"\"" + std::wstring(exe) + L"\" /journal \"" + journal + L"\"";
    bool ok = true;
    for (const auto& [progId, clsid] : {std::pair{L"HostAccess.TerminalEmulation", kTerminalClsid},
                                        std::pair{L"HostAccess.StructuredQuery", kQueryClsid}}) {
        const std::wstring classes = L"Software\\Classes\\";
        const std::wstring clsidKey = classes + L"CLSID\\" + GuidText(clsid);
        ok = ok && SetDefault(root, classes + progId, std::wstring(L"Stand-in ") + progId);
        ok = ok && SetDefault(root, classes + progId + L"\\CLSID", GuidText(clsid));
        ok = ok && SetDefault(root, clsidKey, std::wstring(L"Stand-in ") + progId);
        ok = ok && SetDefault(root, clsidKey + L"\\ProgID", progId);
        ok = ok && SetDefault(root, clsidKey + L"\\LocalServer32", server);
    }
    return ok;
}

bool ProgIdsKnown() {
    CLSID clsid;
    return SUCCEEDED(CLSIDFromProgID(L"HostAccess.TerminalEmulation", &clsid)) &&
           IsEqualCLSID(clsid, kTerminalClsid) &&
           SUCCEEDED(CLSIDFromProgID(L"HostAccess.StructuredQuery", &clsid)) &&
           IsEqualCLSID(clsid, kQueryClsid);
}

// Per-user registration, as an installer without administrator rights does it:
// HKCU\Software\Classes\<ProgID>\CLSID and HKCU\Software\Classes\CLSID\{...}\LocalServer32.
// Wine (8.0) does not merge the per-user classes into HKEY_CLASSES_ROOT, so where COM cannot
// find the ProgIDs afterwards the same keys go to the machine's classes too (in Wine's prefix).
int Register(const std::wstring& journal) {
    if (!WriteClasses(HKEY_CURRENT_USER, journal))
        return 1;
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    bool known = ProgIdsKnown();
    if (!known) {
        std::fputs("standin-terminal: the per-user classes are not seen by COM here; "
                   "registering for the machine as well\n",
                   stderr);
        known = WriteClasses(HKEY_LOCAL_MACHINE, journal) && ProgIdsKnown();
    }
    CoUninitialize();
    return known ? 0 : 1;
}

int Serve() {
    mainThread = GetCurrentThreadId();
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    Journal("start");
    static Factory<Terminal> terminalFactory;
    static Factory<StructuredQuery> queryFactory;
    HRESULT hr = CoRegisterClassObject(kTerminalClsid, &terminalFactory, CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE, &terminalCookie);
    if (SUCCEEDED(hr))
        hr = CoRegisterClassObject(kQueryClsid, &queryFactory, CLSCTX_LOCAL_SERVER,
                                   REGCLS_MULTIPLEUSE, &queryCookie);
    if (FAILED(hr)) {
        Journal("register failed");
        CoUninitialize();
        return 1;
    }
    // A stand-in never outlives its test for long, whatever the client does.
    SetTimer(nullptr, 0, 120000, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && !message.hwnd)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (!stopping) {
        CoRevokeClassObject(terminalCookie);
        CoRevokeClassObject(queryCookie);
    }
    CoUninitialize();
    Journal("exit");
    return 0;
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args(argv + 1, argv + argc);
    LocalFree(argv);
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == L"/journal")
            journalPath = args[i + 1];
    }
    if (args.size() == 2 && args[0] == L"/regserver")
        return Register(args[1]);
    for (const std::wstring& arg : args) {
        if (_wcsicmp(arg.c_str(), L"-Embedding") == 0 || _wcsicmp(arg.c_str(), L"/Embedding") == 0)
            return Serve();
    }
    return 2;
}
