/*
    entities.qc -- spawn functions of the entities a map places

    When a map loads, the engine reads every entity from it, fills in the
    fields the level designer set, and calls the function with the same
    name as its classname, self being the new entity. A class without such
    a function is dropped with a console message, so even markers that do
    nothing by themselves need a function to stay in the world.
*/

/*
==============================================================================
    Player starts
==============================================================================
*/

/*
    The single player start, and the fallback in every game mode.
    PutClientInServer (client.qc) looks for these by classname.
*/
void() info_player_start =
{
};

/*
    Start in a map reached from the end of an episode; treated like any
    other single player start here, so it only has to stay in the world.
*/
void() info_player_start2 =
{
};

// Starts used in deathmatch.
void() info_player_deathmatch =
{
};

/*
    QuakeWorld has no cooperative game; the function only spares maps made
    for Quake a console warning for each of these.
*/
void() info_player_coop =
{
};

/*
    A camera spot for the end of a level. Nothing uses it yet, but keeping
    it in the world spares every map that has one a console warning.
*/
void() info_intermission =
{
};

/*
    A target only the map compiler needs (for spotlights); gone at run time.
*/
void() info_null =
{
    remove(self);
};

/*
    A target that stays, for anything that looks entities up by name.
*/
void() info_notnull =
{
};

/*
==============================================================================
    Lights
==============================================================================
*/

float   LIGHT_START_OFF = 1;    // spawnflags of a switchable light

/*
    Switches a light with its own style (32 and up) on or off.
*/
void() LightToggle =
{
    if (self.spawnflags & LIGHT_START_OFF)
    {
        lightstyle(self.style, "m");
        self.spawnflags = self.spawnflags - LIGHT_START_OFF;
    }
    else
    {
        lightstyle(self.style, "a");
        self.spawnflags = self.spawnflags | LIGHT_START_OFF;
    }
};

/*
    The light a light entity casts is computed into the map when it is
    built. At run time a light only matters when something can switch it:
    then the map compiler has given it a style of its own, and the light
    entity stays to answer its trigger. All other lights go away.
*/
void() light =
{
    if (self.targetname == "" || self.style < 32)
    {
        remove(self);
        return;
    }

    self.use = LightToggle;
    if (self.spawnflags & LIGHT_START_OFF)
        lightstyle(self.style, "a");
    else
        lightstyle(self.style, "m");
};

/*
    A fluorescent tube: a light with a steady hum.
*/
void() light_fluoro =
{
    precache_sound("ambience/fl_hum1.wav");
    ambientsound(self.origin, "ambience/fl_hum1.wav", 0.5, ATTN_STATIC);
    light();
};

/*
    A broken tube that sparks; its flicker comes from its light style.
*/
void() light_fluorospark =
{
    precache_sound("ambience/buzz1.wav");
    ambientsound(self.origin, "ambience/buzz1.wav", 0.5, ATTN_STATIC);
    light();
};

/*
    Shows "model" (frame "frame") at the entity's place and turns the
    entity into a static one: the client draws it for good and the server
    forgets it, so it costs nothing while the game runs. "crackle" adds a
    fire sound.
*/
void(string mdl, float frm, float crackle) StaticDecoration =
{
    precache_model(mdl);
    setmodel(self, mdl);
    self.frame = frm;
    if (crackle)
    {
        precache_sound("ambience/fire1.wav");
        ambientsound(self.origin, "ambience/fire1.wav", 0.5, ATTN_STATIC);
    }
    makestatic(self);
};

// A glowing ball of light.
void() light_globe =
{
    StaticDecoration("progs/s_light.spr", 0, FALSE);
};

// A burning torch on a wall.
void() light_torch_small_walltorch =
{
    StaticDecoration("progs/flame.mdl", 0, TRUE);
};

// Open flames, as on a brazier.
void() light_flame_large_yellow =
{
    StaticDecoration("progs/flame2.mdl", 1, TRUE);
};

void() light_flame_small_yellow =
{
    StaticDecoration("progs/flame2.mdl", 0, TRUE);
};

void() light_flame_small_white =
{
    StaticDecoration("progs/flame2.mdl", 0, TRUE);
};

/*
==============================================================================
    Brush entities
==============================================================================
*/

/*
    Switches a wall between its two texture sets: brush textures named with
    a leading "+0" have an alternate "+a" version that frame 1 shows.
*/
void() WallToggle =
{
    self.frame = 1 - self.frame;
};

/*
    A solid piece of the map that is an entity of its own, so it can be
    told apart (and made to change its look when triggered).
*/
void() func_wall =
{
    self.angles = '0 0 0';
    self.movetype = MOVETYPE_PUSH;  // pushers stay in place unless moved
    self.solid = SOLID_BSP;
    self.use = WallToggle;
    setmodel(self, self.model);
};

/*
    Looks like a wall, but the player walks through it.
*/
void() func_illusionary =
{
    self.angles = '0 0 0';
    self.movetype = MOVETYPE_NONE;
    self.solid = SOLID_NOT;
    setmodel(self, self.model);
    makestatic(self);
};

/*
    Touching it takes the game to the map named in its "map" key. The
    engine asks SetChangeParms for every player before the change.
*/
void() ChangeLevelTouch =
{
    if (other.classname != "player" || other.health <= 0)
        return;
    bprint(PRINT_HIGH, other.netname, " left the level\n");
    changelevel(self.map);
};

/*
    An invisible volume: the brush gives its size, then the model is
    dropped so nothing is drawn, while the size stays for touching.
*/
void() trigger_changelevel =
{
    // A broken map should not stop the game: leave this one out.
    if (self.map == "")
    {
        dprint("trigger_changelevel ", self.model, " names no map\n");
        remove(self);
        return;
    }

    self.angles = '0 0 0';
    self.movetype = MOVETYPE_NONE;
    self.solid = SOLID_TRIGGER;
    setmodel(self, self.model);
    self.model = "";
    self.modelindex = 0;
    self.touch = ChangeLevelTouch;
};
