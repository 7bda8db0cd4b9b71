// The plug-in's own OLE data object and drop source, for file drags out of the host.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "com_unknown.h"

// An IDataObject over a fixed list of formats, each with a global memory block.
class CDataObject : public CComUnknown<IDataObject, IID_IDataObject> {
public:
    CDataObject() = default;
    ~CDataObject() override;
    CDataObject(const CDataObject&) = delete;
    CDataObject& operator=(const CDataObject&) = delete;

    // Takes the block; false (the block not taken) when it cannot be stored.
    bool Add(const FORMATETC& format, HGLOBAL block);

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override;

private:
    // Index of the first stored format that serves the request, or -1.
    int find(const FORMATETC* format) const;

    std::vector<FORMATETC> formats_;
    std::vector<STGMEDIUM> media_;
};

class CDropSource : public CComUnknown<IDropSource, IID_IDropSource> {
public:
    CDropSource() = default;
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override;
};

// A data object holding the paths as one CF_HDROP block: a wide DROPFILES header,
// each path with its NUL, and one more NUL. Its size is worked out here from the
// paths. Null when the block or the object cannot be made.
IDataObject* CreateFileDropDataObject(const std::vector<std::wstring>& paths);

// Bounded readers of global memory blocks: nothing past the block's size is read,
// and text without a NUL ends at the block's end.
// The UTF-16 text of a block.
std::wstring ReadWideBlock(HGLOBAL block);
// The text of a block in the system ANSI code page, as UTF-16.
std::wstring ReadAnsiBlock(HGLOBAL block);
// The paths of a DROPFILES block (wide or ANSI as its header says), at most maxFiles;
// false when the block is no DROPFILES block.
bool ReadDropFilesBlock(HGLOBAL block, std::vector<std::wstring>& paths, size_t maxFiles = SIZE_MAX);

// The id of the "UniformResourceLocator" clipboard format, 0 when it cannot be registered.
UINT UrlClipboardFormat();

// What a scan of a data object's formats found.
struct DataObjectContent {
    bool enumerated = false; // the object listed at least one format
    CLIPFORMAT format = 0;   // the format the scan ended on (the last listed when none was read)
    bool read = false;       // the data of that format came as global memory and was read
    std::wstring text;       // of Unicode text, ANSI text or a URL
    std::vector<std::wstring> files; // of CF_HDROP, at most maxFiles
};

// Scans the formats in the object's order; the first of Unicode text, ANSI text,
// URL or file list whose data comes as global memory ends the scan.
DataObjectContent ReadDataObjectContent(IDataObject* object, size_t maxFiles = SIZE_MAX);
