#ifndef KRO_KEY_TARGET_H
#define KRO_KEY_TARGET_H

class kroDemoScene;

// What the key bindings act on. The demo program implements it over its globals and its panel,
// so that the key table needs neither; a test can implement it over a scene of its own.
class kroKeyTarget {
public:
    virtual ~kroKeyTarget() = default;

    // The scene the keys change; null until the first frame has made it.
    virtual kroDemoScene* scene() = 0;
    // Shows the live panel when hidden, hides it when shown.
    virtual void togglePanel() = 0;
    // Ends the program with status 0.
    virtual void quit() = 0;
    // Moves the camera so that the shown tentacle, as it stands now, fills the view.
    virtual void frameTentacle() = 0;

protected:
    kroKeyTarget() = default;
    kroKeyTarget(const kroKeyTarget&) = default;
    kroKeyTarget& operator=(const kroKeyTarget&) = default;
};

#endif
