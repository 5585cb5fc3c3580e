#include "qt/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/Files.h"

namespace lottery::qt {

namespace {

constexpr int kVoices = 32;
std::atomic<SoundPlayer*> g_player{nullptr};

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
    return Available() ? Mix_Playing(-1) : 0;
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
                SDL_TLSCleanup();  // the error texts SDL kept for this thread
                break;
        }
        {
            std::lock_guard lock(mutex_);
            held_ = static_cast<int>(std::count_if(chunks_.begin(), chunks_.end(),
                                                   [](auto* c) { return c != nullptr; }));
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
    const bool open = OpenDevice();
    {
        std::lock_guard lock(mutex_);
        open_ = open;
        opened_ = true;
    }
    changed_.notify_all();
}

bool SoundPlayer::OpenDevice() {
    // SDL would otherwise take over SIGINT and SIGTERM from the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "luckydraw: no sound (%s)\n", SDL_GetError());
        return false;
    }
    // 4096 frames a period: a sound starts within a tenth of a second, and the audio thread
    // wakes half as often as with 2048 while the music loops all evening.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 4096) != 0) {
        std::fprintf(stderr, "luckydraw: no audio device, running silent (%s)\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Written before the player's thread takes its first command, which waits for the
    // opening under the lock.
    chunks_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kVoices)), nullptr);
    g_player = this;
    Mix_ChannelFinished(&SoundPlayer::ChannelFinished);
    return true;
}

void SoundPlayer::Close() {
    if (chunks_.empty()) {
        return;  // never opened
    }
    Mix_ChannelFinished(nullptr);  // takes the audio lock: no callback runs after this
    g_player = nullptr;
    HaltAll();
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::Load(const std::string& gbkPath, bool loop) {
    if (chunks_.empty()) {
        return;  // no device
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

void SoundPlayer::HaltAll() {
    if (chunks_.empty()) {
        return;
    }
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& chunk : chunks_) {
        Mix_FreeChunk(chunk);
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
    if (channel < 0 || channel >= static_cast<int>(chunks_.size()) || Mix_Playing(channel) != 0) {
        return;  // a newer sound plays on that channel now
    }
    Mix_FreeChunk(chunks_[static_cast<std::size_t>(channel)]);
    chunks_[static_cast<std::size_t>(channel)] = nullptr;
}

}  // namespace lottery::qt
