#include "backends/win32/music/dmusic_backend.h"

#include <dmusici.h>
#include <dsound.h>

#include <cstdint>
#include <cwchar>
#include <utility>
#include <vector>

#include "backends/midi/standard_midi_file.h"
#include "backends/win32/com_ref.h"
#include "backends/win32/display/text.h"
#include "backends/win32/entry_point.h"

namespace vortamis {
namespace {

using DirectSoundCreateFunction = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);

class Win32Sound : public DirectSoundBackend {
 public:
  explicit Win32Sound(std::shared_ptr<IDirectSound> sound) : sound_(std::move(sound)) {}
  void SetCooperativeLevel(WindowHandle window, std::int32_t level) override {
    Check(sound_->SetCooperativeLevel(reinterpret_cast<HWND>(window), static_cast<DWORD>(level)),
          "DirectSound SetCooperativeLevel failed");
  }

 private:
  std::shared_ptr<IDirectSound> sound_;
};

// A segment loaded from memory; the loader's cache and the segment may read that memory as
// long as either lives, so both keep the bytes.
class Win32Segment : public DirectMusicSegmentBackend {
 public:
  Win32Segment(ComRef<IDirectMusicSegment> segment, std::shared_ptr<const std::vector<std::uint8_t>> midi)
      : midi_(std::move(midi)), segment_(std::move(segment)) {}
  void SetStandardMidiFile() override {
    Check(segment_->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFFu, 0, 0, nullptr),
          "Segment SetParam failed");
  }
  IDirectMusicSegment* Get() const { return segment_.get(); }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> midi_;
  ComRef<IDirectMusicSegment> segment_;  // released before its bytes
};

class Win32Loader : public DirectMusicLoaderBackend {
 public:
  explicit Win32Loader(ComRef<IDirectMusicLoader> loader) : loader_(std::move(loader)) {}

  void SetSearchDirectory(const std::string& path) override {
    std::wstring wide = Utf8ToWide(path);
    Check(loader_->SetSearchDirectory(GUID_DirectMusicAllTypes, wide.data(), FALSE),
          "Loader SetSearchDirectory failed");
  }

  // DirectMusic is handed the bytes that were checked, not the file, which could change
  // in between.
  std::shared_ptr<DirectMusicSegmentBackend> LoadSegment(const std::string& path) override {
    auto midi = std::make_shared<const std::vector<std::uint8_t>>(ReadStandardMidiFile(path));
    DMUS_OBJECTDESC desc{};
    desc.dwSize = sizeof(desc);
    desc.guidClass = CLSID_DirectMusicSegment;
    desc.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
    desc.pbMemData = const_cast<BYTE*>(midi->data());
    desc.llMemLength = static_cast<LONGLONG>(midi->size());
    void* object = nullptr;
    Check(loader_->GetObject(&desc, IID_IDirectMusicSegment, &object), "Loader GetObject failed");
    loaded_.push_back(midi);
    return std::make_shared<Win32Segment>(
        ComRef<IDirectMusicSegment>(static_cast<IDirectMusicSegment*>(object)), std::move(midi));
  }

 private:
  std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> loaded_;  // outlive the loader
  ComRef<IDirectMusicLoader> loader_;
};

// A performance is stopped and closed down before anything it plays from is released and
// before its own last reference goes, as DirectMusic requires; a segment state keeps it.
struct PerformanceHandle {
  IDirectMusicPerformance* performance = nullptr;
  bool initialised = false;

  void CloseDown() {
    if (performance && std::exchange(initialised, false)) {
      performance->Stop(nullptr, nullptr, 0, 0);
      performance->CloseDown();
    }
  }
  ~PerformanceHandle() {
    CloseDown();
    if (performance) performance->Release();
  }
};

// The saver window lets go of the segment state first: the performance stops and closes
// down then, before the state, the segment, the performance and the loader are released.
class Win32SegmentState : public DirectMusicSegmentStateBackend {
 public:
  Win32SegmentState(std::shared_ptr<PerformanceHandle> performance,
                    ComRef<IDirectMusicSegment> segment, ComRef<IDirectMusicSegmentState> state)
      : performance_(std::move(performance)), segment_(std::move(segment)), state_(std::move(state)) {}
  ~Win32SegmentState() override { performance_->CloseDown(); }
  Win32SegmentState(const Win32SegmentState&) = delete;
  Win32SegmentState& operator=(const Win32SegmentState&) = delete;

 private:
  std::shared_ptr<PerformanceHandle> performance_;
  ComRef<IDirectMusicSegment> segment_;      // held until the performance no longer plays it
  ComRef<IDirectMusicSegmentState> state_;  // released first
};

class Win32Performance : public DirectMusicPerformanceBackend {
 public:
  explicit Win32Performance(std::shared_ptr<PerformanceHandle> performance)
      : performance_(std::move(performance)) {}

  // The sound object is not handed over: the performance makes its own output.
  void Init(DirectSoundBackend*, WindowHandle window) override {
    Check(Get()->Init(nullptr, nullptr, reinterpret_cast<HWND>(window)), "Performance Init failed");
    performance_->initialised = true;
  }

  // The default port with the channel groups asked for, the performance channels in blocks
  // of 16 mapped onto them in order.
  void SetPort(std::int32_t port, std::int32_t channel_groups) override {
    if (port != -1 || channel_groups < 1) {
      throw PlatformError(static_cast<std::int32_t>(E_INVALIDARG), "Only the default port");
    }
    Check(Get()->AddPort(nullptr), "Performance AddPort failed");
    IDirectMusicPort* raw_port = nullptr;
    DWORD group = 0;
    DWORD channel = 0;
    Check(Get()->PChannelInfo(0, &raw_port, &group, &channel), "Performance PChannelInfo failed");
    ComRef<IDirectMusicPort> default_port(raw_port);
    Check(default_port->SetNumChannelGroups(static_cast<DWORD>(channel_groups)),
          "Port SetNumChannelGroups failed");
    for (DWORD block = 0; block < static_cast<DWORD>(channel_groups); ++block) {
      Check(Get()->AssignPChannelBlock(block, default_port.get(), block + 1),
            "Performance AssignPChannelBlock failed");
    }
  }

  void SetMasterAutoDownload(bool on) override {
    BOOL value = on ? TRUE : FALSE;
    Check(Get()->SetGlobalParam(GUID_PerfAutoDownload, &value, sizeof(value)),
          "Performance SetGlobalParam failed");
  }

  std::shared_ptr<DirectMusicSegmentStateBackend> PlaySegment(DirectMusicSegmentBackend& segment,
                                                              std::int32_t flags,
                                                              std::int32_t start_time) override {
    auto* tune = dynamic_cast<Win32Segment*>(&segment);
    if (tune == nullptr) {
      throw PlatformError(static_cast<std::int32_t>(E_INVALIDARG), "Not a segment of this loader");
    }
    // Segments repeat zero times unless told otherwise: the tune plays once.
    IDirectMusicSegmentState* state = nullptr;
    Check(Get()->PlaySegment(tune->Get(), static_cast<DWORD>(flags), start_time, &state),
          "Performance PlaySegment failed");
    tune->Get()->AddRef();
    return std::make_shared<Win32SegmentState>(performance_, ComRef<IDirectMusicSegment>(tune->Get()),
                                               ComRef<IDirectMusicSegmentState>(state));
  }

 private:
  IDirectMusicPerformance* Get() const { return performance_->performance; }

  std::shared_ptr<PerformanceHandle> performance_;
};

template <typename Interface>
Interface* CreateInstance(REFCLSID class_id, REFIID interface_id, const char* what) {
  void* object = nullptr;
  Check(CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER, interface_id, &object), what);
  return static_cast<Interface*>(object);
}

}  // namespace

DirectMusicSystem::DirectMusicSystem() : com_(CoInitialize(nullptr)) {}

DirectMusicSystem::~DirectMusicSystem() {
  if (SUCCEEDED(com_)) CoUninitialize();
}

std::unique_ptr<DirectSoundBackend> DirectMusicSystem::DirectSoundCreate(const std::string& guid) {
  if (!guid.empty()) {
    throw PlatformError(static_cast<std::int32_t>(DSERR_INVALIDPARAM), "Unknown sound device");
  }
  const auto create =
      LoadEntryPoint<DirectSoundCreateFunction>(L"dsound.dll", "dsound.dll", "DirectSoundCreate");
  IDirectSound* sound = nullptr;
  Check(create.function(nullptr, &sound, nullptr), "DirectSoundCreate failed");
  return std::make_unique<Win32Sound>(
      // The library stays loaded as long as the object made from it.
      std::shared_ptr<IDirectSound>(
          sound, [library = create.library](IDirectSound* released) { released->Release(); }));
}

std::unique_ptr<DirectMusicLoaderBackend> DirectMusicSystem::DirectMusicLoaderCreate() {
  return std::make_unique<Win32Loader>(ComRef<IDirectMusicLoader>(CreateInstance<IDirectMusicLoader>(
      CLSID_DirectMusicLoader, IID_IDirectMusicLoader, "No DirectMusic loader")));
}

std::unique_ptr<DirectMusicPerformanceBackend> DirectMusicSystem::DirectMusicPerformanceCreate() {
  auto handle = std::make_shared<PerformanceHandle>();
  handle->performance = CreateInstance<IDirectMusicPerformance>(
      CLSID_DirectMusicPerformance, IID_IDirectMusicPerformance, "No DirectMusic performance");
  return std::make_unique<Win32Performance>(std::move(handle));
}

}  // namespace vortamis
