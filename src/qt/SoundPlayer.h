#pragma once
// WAV playback through SDL2_mixer: overlapping voices, looping, one stop for all. Each play
// reads the file anew, so a file the operator replaced is heard as it is now. Without an
// audio device the program runs silent.
//
// Files are read and converted, and the mixer is told, on a thread of the player's own:
// reading and converting a music file takes tens of milliseconds, which neither the first
// frame nor a press should wait for. Play and StopAll return at once and take effect in the
// order given, once the device is open; the questions below wait until what was asked before
// them has been done. The device is opened, and SDL2_mixer loaded, on the thread that asks
// (without the library the program runs silent): the sound system may start a helper
// program, which a thread racing others for the allocator must not do.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace lottery::qt {

class SoundPlayer {
  public:
    enum class When { Now, Later };
    // Later: the library loads and the device opens when Open is called, so that the first
    // frame need not wait.
    explicit SoundPlayer(When open = When::Now);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void Open();  // does nothing the second time, or after Shutdown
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
    bool OpenDevice();
    void Run();
    void Load(const std::string& gbkPath, bool loop);
    bool PlayAsMusic(std::string&& bytes);
    void HaltAll();
    void Release(int channel);
    void Close();
    static void ChannelFinished(int channel);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Command> queue_;
    std::uint64_t posted_ = 0;
    std::uint64_t done_ = 0;
    bool opened_ = false;   // the device's opening was tried
    bool closing_ = false;  // Shutdown asked: nothing more is taken
    bool open_ = false;
    int held_ = 0;
    std::vector<Mix_Chunk*> chunks_;  // by channel; the player's thread's own
    _Mix_Music* music_ = nullptr;     // the looping sound streamed, if any; the thread's own
    std::string musicBytes_;          // the file it streams from
    std::thread thread_;              // started last, once the members above exist
};

}  // namespace lottery::qt
