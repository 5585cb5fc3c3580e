#include "qt/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/Files.h"
#include "platform/SharedLibrary.h"

namespace lottery::qt {

namespace {

constexpr int kVoices = 32;
std::atomic<SoundPlayer*> g_player{nullptr};

// SDL2 and SDL2_mixer are loaded when the device is opened rather than linked: with the
// mixer's codecs and synthesiser they are some sixty libraries, which the loader would
// otherwise map and relocate before main, ahead of the first frame (about 30 ms here).
struct Sdl {
    decltype(&::SDL_SetHint) SetHint = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_TLSCleanup) TLSCleanup = nullptr;
    decltype(&::SDL_RWFromConstMem) RWFromConstMem = nullptr;
    decltype(&::SDL_malloc) Malloc = nullptr;
    decltype(&::SDL_free) Free = nullptr;
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_ChannelFinished) ChannelFinished = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_Playing) Playing = nullptr;
    decltype(&::Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
};

// Set by Open before it tells the player's thread that the device was tried; read after that.
Sdl g_sdl;

// Empty when every function was found, else why not.
std::string LoadSdl() {
    // The mixer's own soname; SDL2 comes with it as its dependency, and dlsym on the mixer's
    // handle finds SDL's functions too.
    SharedLibrary mixer("libSDL2_mixer-2.0.so.0");
    Sdl sdl;
    mixer.Find(sdl.SetHint, "SDL_SetHint");
    mixer.Find(sdl.InitSubSystem, "SDL_InitSubSystem");
    mixer.Find(sdl.QuitSubSystem, "SDL_QuitSubSystem");
    mixer.Find(sdl.GetError, "SDL_GetError");
    mixer.Find(sdl.TLSCleanup, "SDL_TLSCleanup");
    mixer.Find(sdl.RWFromConstMem, "SDL_RWFromConstMem");
    mixer.Find(sdl.Malloc, "SDL_malloc");
    mixer.Find(sdl.Free, "SDL_free");
    mixer.Find(sdl.OpenAudio, "Mix_OpenAudio");
    mixer.Find(sdl.CloseAudio, "Mix_CloseAudio");
    mixer.Find(sdl.AllocateChannels, "Mix_AllocateChannels");
    mixer.Find(sdl.ChannelFinished, "Mix_ChannelFinished");
    mixer.Find(sdl.LoadWAV_RW, "Mix_LoadWAV_RW");
    mixer.Find(sdl.PlayChannelTimed, "Mix_PlayChannelTimed");
    mixer.Find(sdl.FreeChunk, "Mix_FreeChunk");
    mixer.Find(sdl.HaltChannel, "Mix_HaltChannel");
    mixer.Find(sdl.Playing, "Mix_Playing");
    mixer.Find(sdl.LoadMUS_RW, "Mix_LoadMUS_RW");
    mixer.Find(sdl.PlayMusic, "Mix_PlayMusic");
    mixer.Find(sdl.HaltMusic, "Mix_HaltMusic");
    mixer.Find(sdl.FreeMusic, "Mix_FreeMusic");
    mixer.Find(sdl.PlayingMusic, "Mix_PlayingMusic");
    if (!mixer.Error().empty()) {
        return mixer.Error();  // a library that did open stays loaded, unused
    }
    g_sdl = sdl;
    return {};
}

}  // namespace

SoundPlayer::SoundPlayer(When open) {
    thread_ = std::thread([this] { Run(); });
    if (open == When::Now) {
        Open();
    }
}

SoundPlayer::~SoundPlayer() {
    Shutdown();
}

void SoundPlayer::Post(Command command) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) {
            return;
        }
        closing_ = command.kind == Command::Kind::Shutdown;
        if (closing_) {
            // What was asked and not begun would only be halted again: the program is
            // leaving, and waits for the sound in hand at most.
            done_ += queue_.size();
            queue_.clear();
        }
        queue_.push_back(std::move(command));
        ++posted_;
    }
    changed_.notify_all();
}

void SoundPlayer::Drain() const {
    std::unique_lock lock(mutex_);
    const std::uint64_t until = posted_;
    changed_.wait(lock, [&] { return (opened_ || closing_) && done_ >= until; });
}

bool SoundPlayer::Available() const {
    Drain();
    std::lock_guard lock(mutex_);
    return open_;
}

void SoundPlayer::Play(const std::string& gbkPath, bool loop) {
    Post({Command::Kind::Play, gbkPath, loop, -1});
}

void SoundPlayer::StopAll() {
    Post({Command::Kind::StopAll, {}, false, -1});
}

void SoundPlayer::Shutdown() {
    Post({Command::Kind::Shutdown, {}, false, -1});
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) {
        thread_.join();
    }
}

int SoundPlayer::Playing() const {
    return Available() ? g_sdl.Playing(-1) + g_sdl.PlayingMusic() : 0;
}

int SoundPlayer::Held() const {
    Drain();
    std::lock_guard lock(mutex_);
    return held_;
}

void SoundPlayer::Run() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return opened_ || closing_; });
    }
    for (;;) {
        Command command;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !queue_.empty(); });
            command = std::move(queue_.front());
            queue_.pop_front();
        }
        switch (command.kind) {
            case Command::Kind::Play:
                Load(command.path, command.loop);
                break;
            case Command::Kind::StopAll:
                HaltAll();
                break;
            case Command::Kind::Release:
                Release(command.channel);
                break;
            case Command::Kind::Shutdown:
                Close();
                if (g_sdl.TLSCleanup != nullptr) {
                    g_sdl.TLSCleanup();  // the error texts SDL kept for this thread
                }
                break;
        }
        {
            std::lock_guard lock(mutex_);
            held_ = static_cast<int>(std::count_if(chunks_.begin(), chunks_.end(),
                                                   [](auto* c) { return c != nullptr; })) +
                    (music_ != nullptr ? 1 : 0);
            if (command.kind == Command::Kind::Shutdown) {
                open_ = false;
            }
            ++done_;
        }
        changed_.notify_all();
        if (command.kind == Command::Kind::Shutdown) {
            return;
        }
    }
}

void SoundPlayer::Open() {
    {
        std::lock_guard lock(mutex_);
        if (opened_ || closing_) {
            return;
        }
    }
    // The library is loaded here, on the thread that opens the device, after the first frame:
    // loaded on the player's thread as the program started, it held the loader's lock while
    // Qt loaded its plugins, and took the second core from the picture's decoding.
    // Once for the program: a later player (the tests make many) finds it loaded.
    static const std::string loadError = LoadSdl();
    if (!loadError.empty()) {
        std::fprintf(stderr, "luckydraw: no sound (%s)\n", loadError.c_str());
    }
    const bool open = loadError.empty() && OpenDevice();
    {
        std::lock_guard lock(mutex_);
        open_ = open;
        opened_ = true;
    }
    changed_.notify_all();
}

bool SoundPlayer::OpenDevice() {
    // SDL would otherwise take over SIGINT and SIGTERM from the program.
    g_sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (g_sdl.InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "luckydraw: no sound (%s)\n", g_sdl.GetError());
        return false;
    }
    // 4096 frames a period: a sound starts within a tenth of a second, and the audio thread
    // wakes half as often as with 2048 while the music loops all evening.
    if (g_sdl.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 4096) != 0) {
        std::fprintf(stderr, "luckydraw: no audio device, running silent (%s)\n", g_sdl.GetError());
        g_sdl.QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Written before the player's thread takes its first command, which waits for the
    // opening under the lock.
    chunks_.assign(static_cast<std::size_t>(g_sdl.AllocateChannels(kVoices)), nullptr);
    g_player = this;
    g_sdl.ChannelFinished(&SoundPlayer::ChannelFinished);
    return true;
}

void SoundPlayer::Close() {
    if (chunks_.empty()) {
        return;  // never opened
    }
    g_sdl.ChannelFinished(nullptr);  // takes the audio lock: no callback runs after this
    g_player = nullptr;
    HaltAll();
    chunks_.clear();
    g_sdl.CloseAudio();
    g_sdl.QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::Load(const std::string& gbkPath, bool loop) {
    if (chunks_.empty()) {
        return;  // no device
    }
    // Our own read: the path is GBK, and a folder or device must not block or crash.
    std::string bytes = ReadFileBytes(gbkPath);
    if (bytes.empty()) {
        return;
    }
    if (loop && music_ == nullptr && PlayAsMusic(std::move(bytes))) {
        return;
    }
    SDL_RWops* rw = g_sdl.RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw != nullptr ? g_sdl.LoadWAV_RW(rw, 1) : nullptr;
    if (chunk == nullptr) {
        return;  // not a WAV file we can play
    }
    // The conversion to the device's format leaves the sound in a buffer several times its
    // size (the music at 22,050 Hz mono: 14 MB for 4.8 MB of sound); it is held all evening.
    if (chunk->allocated != 0) {
        if (auto* tight = static_cast<Uint8*>(g_sdl.Malloc(chunk->alen))) {
            std::memcpy(tight, chunk->abuf, chunk->alen);
            g_sdl.Free(chunk->abuf);
            chunk->abuf = tight;
        }
    }
    const int channel = g_sdl.PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 || channel >= static_cast<int>(chunks_.size())) {
        g_sdl.FreeChunk(chunk);  // every voice busy
        return;
    }
    // The channel was free, so a sound still held for it has finished.
    g_sdl.FreeChunk(chunks_[static_cast<std::size_t>(channel)]);
    chunks_[static_cast<std::size_t>(channel)] = chunk;
}

// A sound that loops all evening is streamed from its file's bytes rather than converted
// whole to the device's format: the music held 4.7 MB converted, and holds its 1.2 MB file.
// Only one sound at a time can stream; false leaves `bytes` to be played as the others are.
bool SoundPlayer::PlayAsMusic(std::string&& bytes) {
    SDL_RWops* rw = g_sdl.RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = rw != nullptr ? g_sdl.LoadMUS_RW(rw, 1) : nullptr;
    if (music == nullptr) {
        return false;
    }
    if (g_sdl.PlayMusic(music, -1) != 0) {
        g_sdl.FreeMusic(music);
        return false;
    }
    music_ = music;
    musicBytes_ = std::move(bytes);  // the string's buffer, which the stream reads, stays put
    return true;
}

void SoundPlayer::HaltAll() {
    if (chunks_.empty()) {
        return;
    }
    if (music_ != nullptr) {
        g_sdl.HaltMusic();
        g_sdl.FreeMusic(music_);
        music_ = nullptr;
        musicBytes_ = std::string();
    }
    g_sdl.HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
        g_sdl.FreeChunk(chunk);
        chunk = nullptr;
    }
}

// On the audio thread (or inside Mix_HaltChannel): only hand the channel to the player's
// thread.
void SoundPlayer::ChannelFinished(int channel) {
    if (SoundPlayer* player = g_player.load()) {
        player->Post({Command::Kind::Release, {}, false, channel});
    }
}

void SoundPlayer::Release(int channel) {
    if (channel < 0 || channel >= static_cast<int>(chunks_.size()) || g_sdl.Playing(channel) != 0) {
        return;  // a newer sound plays on that channel now
    }
    g_sdl.FreeChunk(chunks_[static_cast<std::size_t>(channel)]);
    chunks_[static_cast<std::size_t>(channel)] = nullptr;
}

}  // namespace lottery::qt
