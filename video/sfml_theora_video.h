#pragma once
// Plays one clip as an SFML sprite: each decoded picture is uploaded into the
// sprite's texture and the clip's sound goes to an SFML stream.
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

class TheoraVideoClip;
class TheoraVideoManager;

namespace SFMLTheora {

class AudioInterfaceFactory;

class Video : public sf::Sprite {
public:
    Video();
    ~Video() override;
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Makes the player and its sound factory, releasing any earlier ones.
    bool init();
    // Opens a clip file (a loose file, not an archive entry), replacing the current
    // clip; false without init or when the file cannot be opened as a clip.
    bool load(const std::string& fileName);
    // Advances the clip by dt seconds and shows the frame that is due.
    void update(float dt);
    void release();

    // Null until a load succeeds; ask it isDone() to end the playback.
    TheoraVideoClip* getClip() const { return clip_; }
    // The size of the picture on screen; until called, a frame's own size.
    void resize(float width, float height);

private:
    void applySize();

    TheoraVideoManager* manager_ = nullptr;
    AudioInterfaceFactory* factory_ = nullptr;
    TheoraVideoClip* clip_ = nullptr;
    sf::Texture frame_;
    bool waitForPrecache_ = true;
    sf::Vector2f size_;
};

}  // namespace SFMLTheora
