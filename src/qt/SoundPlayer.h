#pragma once
// WAV playback through SDL2_mixer: overlapping voices, looping, one stop for all. Each play
// reads the file anew, so a file the operator replaced is heard as it is now. Without an
// audio device the program runs silent.
//
// The device, the files and the mixer are handled on a thread of the player's own: opening
// the sound system and reading and converting a music file take tens of milliseconds, which
// neither the first frame nor a press should wait for. Play and StopAll return at once and
// take effect in the order given; the questions below wait until what was asked before them
// has been done.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace lottery::qt {

class SoundPlayer {
  public:
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    bool Available() const;
    // A missing or broken file plays nothing.
    void Play(const std::string& gbkPath, bool loop);
    void StopAll();
    // Halts everything and closes the device; later calls do nothing.
    void Shutdown();

    int Playing() const;  // voices sounding now
    int Held() const;     // sounds loaded in memory, freed once their voice has finished

  private:
    struct Command {
        enum class Kind { Play, StopAll, Release, Shutdown } kind;
        std::string path;
        bool loop = false;
        int channel = -1;
    };
    void Post(Command command);
    void Drain() const;  // until every command posted so far is done

    // On the player's thread.
    void Run();
    void Open();
    void Load(const std::string& gbkPath, bool loop);
    void HaltAll();
    void Release(int channel);
    void Close();
    static void ChannelFinished(int channel);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Command> queue_;
    std::uint64_t posted_ = 1;  // the opening of the device comes first
    std::uint64_t done_ = 0;
    bool closing_ = false;  // Shutdown asked: nothing more is taken
    bool open_ = false;
    int held_ = 0;
    std::vector<Mix_Chunk*> chunks_;  // by channel; the player's thread's own
    std::thread thread_;              // started last, once the members above exist
};

}  // namespace lottery::qt
