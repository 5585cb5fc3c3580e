#include "qt/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>

#include "platform/Files.h"

namespace lottery::qt {

namespace {

constexpr int kVoices = 32;
std::atomic<SoundPlayer*> g_player{nullptr};
std::atomic<QObject*> g_receiver{nullptr};

}  // namespace

SoundPlayer::SoundPlayer() {
    opening_ = std::thread([this] { Open(); });
}

void SoundPlayer::WaitOpened() const {
    if (opening_.joinable()) {
        opening_.join();
    }
}

bool SoundPlayer::Available() const {
    WaitOpened();
    return open_;
}

void SoundPlayer::Open() {
    // SDL would otherwise take over SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "luckydraw: no sound (%s)\n", SDL_GetError());
        return;
    }
    // 4096 frames a period: a sound starts within a tenth of a second, and the audio thread
    // wakes half as often as with 2048 while the music loops all evening.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 4096) != 0) {
        std::fprintf(stderr, "luckydraw: no audio device, running silent (%s)\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    chunks_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kVoices)), nullptr);
    g_receiver = &receiver_;
    g_player = this;
    Mix_ChannelFinished(&SoundPlayer::ChannelFinished);
}

SoundPlayer::~SoundPlayer() {
    Shutdown();
}

void SoundPlayer::Shutdown() {
    WaitOpened();
    if (!open_) {
        return;
    }
    Mix_ChannelFinished(nullptr);  // takes the audio lock: no callback runs after this
    g_player = nullptr;
    g_receiver = nullptr;
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void SoundPlayer::Play(const std::string& gbkPath, bool loop) {
    WaitOpened();
    if (!open_) {
        return;
    }
    // Our own read: the path is GBK, and a folder or device must not block or crash.
    const std::string bytes = ReadFileBytes(gbkPath);
    if (bytes.empty()) {
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw != nullptr ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (chunk == nullptr) {
        return;  // not a WAV file we can play
    }
    // The conversion to the device's format leaves the sound in a buffer several times its
    // size (the music at 22,050 Hz mono: 14 MB for 4.8 MB of sound); it is held all evening.
    if (chunk->allocated != 0) {
        if (auto* tight = static_cast<Uint8*>(SDL_malloc(chunk->alen))) {
            SDL_memcpy(tight, chunk->abuf, chunk->alen);
            SDL_free(chunk->abuf);
            chunk->abuf = tight;
        }
    }
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(chunks_.size())) {
        Mix_FreeChunk(chunk);  // every voice busy
        return;
    }
    // The channel was free, so a sound still held for it has finished.
    Mix_FreeChunk(chunks_[static_cast<std::size_t>(channel)]);
    chunks_[static_cast<std::size_t>(channel)] = chunk;
}

void SoundPlayer::StopAll() {
    WaitOpened();
    if (!open_) {
        return;
    }
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

int SoundPlayer::Playing() const {
    WaitOpened();
    return open_ ? Mix_Playing(-1) : 0;
}

int SoundPlayer::Held() const {
    WaitOpened();
    int held = 0;
    for (const Mix_Chunk* chunk : chunks_) {
        held += chunk != nullptr ? 1 : 0;
    }
    return held;
}

// On the audio thread (or inside Mix_HaltChannel): only hand the channel to the UI thread.
void SoundPlayer::ChannelFinished(int channel) {
    QObject* receiver = g_receiver.load();
    if (receiver == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        receiver,
        [channel] {
            if (SoundPlayer* player = g_player.load()) {
                player->Release(channel);
            }
        },
        Qt::QueuedConnection);
}

void SoundPlayer::Release(int channel) {
    if (channel < 0 || channel >= static_cast<int>(chunks_.size()) || Mix_Playing(channel) != 0) {
        return;  // a newer sound plays on that channel now
    }
    Mix_FreeChunk(chunks_[static_cast<std::size_t>(channel)]);
    chunks_[static_cast<std::size_t>(channel)] = nullptr;
}

}  // namespace lottery::qt
