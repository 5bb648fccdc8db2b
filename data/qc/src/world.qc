/*
    world.qc -- map start and the per-frame hook

    worldspawn is the spawn function of the map itself, the first entity
    the engine spawns when a map loads. Everything a client will need to
    download or load (models, sounds) must be precached while the map
    loads: in worldspawn or in another spawn function, never later.
*/

/*
    The engine has a place for main in its table of entry functions but
    does not call it during a game; it is here so that place is filled.
*/
void() main =
{
};

/*
    Light styles are strings of letters from 'a' (dark) to 'z' (twice
    normal brightness), played at ten letters per second; 'm' is normal.
    A light in a map names its style by number. Styles 0 to 31 are
    animations, styles 32 to 63 belong to lights that can be switched on
    and off (see entities.qc).
*/
void() SetUpLightStyles =
{
    lightstyle(0, "m");                         // steady
    lightstyle(1, "mmmlmmmnmmmlmmkmmlmmmnmmmmlm");   // unsteady flicker
    lightstyle(2, "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcb"); // slow pulse
    lightstyle(3, "nmonqnmlnmnpmlmnomqmlnmonm");      // candle
    lightstyle(4, "mamamamamama");              // fast strobe
    lightstyle(5, "jklmnopqrstuvwvutsrqponmlk");      // gentle pulse
    lightstyle(6, "nmlkjihgfedcbabcdefghijklm");      // fade out and back
    lightstyle(7, "mmmmmaaammmmmaaaammmmmmm");  // blinking sign
    lightstyle(8, "aaaaaaaazzzzzzzz");          // slow strobe
    lightstyle(9, "aamm");                      // slow on-off
    lightstyle(10, "mmamammmmammamamaaamammma"); // broken fluorescent tube
    lightstyle(11, "bcdefghijklmnopqrrqponmlkjihgfedcb"); // slow breathing

    // Reserved for testing light levels by hand.
    lightstyle(63, "a");
};

/*
    Precaches what the player code in this mod uses. A sound that is
    missing on the client only costs a console warning, but a missing
    model stops the client, so only models every Quake install has are
    used here.
*/
void() PrecachePlayerMedia =
{
    precache_model("progs/player.mdl");

    precache_sound("player/plyrjmp8.wav");  // jump
    precache_sound("player/land.wav");      // landing after a fall
    precache_sound("player/land2.wav");     // landing after a long fall
    precache_sound("player/h2ojump.wav");   // landing in shallow water
    precache_sound("player/inh2o.wav");     // wading into water
    precache_sound("misc/outwater.wav");    // coming out of a liquid
    precache_sound("player/inlava.wav");    // stepping into lava
    precache_sound("player/slimbrn2.wav");  // stepping into slime
    precache_sound("player/gasp1.wav");     // surfacing after a short dive
    precache_sound("player/gasp2.wav");     // surfacing out of breath
    precache_sound("player/drown1.wav");    // out of air
    precache_sound("player/lburn1.wav");    // burning in lava
    precache_sound("player/pain1.wav");     // hurt
    precache_sound("player/death1.wav");    // killed
    precache_sound("player/h2odeath.wav");  // drowned
};

void() worldspawn =
{
    PrecachePlayerMedia();
    SetUpLightStyles();
};

/*
    Runs once at the start of every server frame, before any entity
    thinks. A good place for rules that read console variables, since a
    variable can change while the map runs.
*/
void() StartFrame =
{
    teamplay = cvar("teamplay");
};
