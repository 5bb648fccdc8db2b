/*
    client.qc -- players joining, spawning, leaving, and their frames

    The engine calls these with self set to the player's entity:

        ClientConnect       a player has joined (also after each map change)
        PutClientInServer   right after ClientConnect: place the player
        PlayerPreThink      every frame, before the engine moves the player
        PlayerPostThink     every frame, after the engine moved the player
        ClientKill          the player typed "kill"
        ClientDisconnect    the player left

    The engine also keeps sixteen spawn parameters, parm1 to parm16, for
    each player from one map to the next. SetNewParms fills them for a
    player who starts fresh (self is not set then), SetChangeParms saves a
    player's state into them before the map changes.
*/

/*
    Spawn parameters of a player who starts fresh: here only the health,
    parm1. Add ammunition, weapons and the like in the later parms.
*/
void() SetNewParms =
{
    parm1 = 100;
};

/*
    Called for every player just before the map changes, self being the
    player. What goes into the parms comes back in PutClientInServer on
    the next map.
*/
void() SetChangeParms =
{
    if (self.health <= 0)
    {
        SetNewParms();
        return;
    }
    parm1 = self.health;
};

/*
    Picks one spot of the given class at random; world if the map has none.
*/
entity(string kind) RandomSpot =
{
    local entity spot;
    local float count, pick;

    count = 0;
    spot = find(world, classname, kind);
    while (spot != world)
    {
        count = count + 1;
        spot = find(spot, classname, kind);
    }
    if (count == 0)
        return world;

    // random() can return exactly 1.
    pick = floor(random() * count);
    if (pick >= count)
        pick = count - 1;

    spot = find(world, classname, kind);
    while (pick > 0)
    {
        spot = find(spot, classname, kind);
        pick = pick - 1;
    }
    return spot;
};

/*
    Where a player appears: a deathmatch start in deathmatch when the map
    has them, else the single player start. A map without any start puts
    the player at the map's origin.
*/
entity() SelectSpawnPoint =
{
    local entity spot;

    spot = world;
    if (deathmatch)
        spot = RandomSpot("info_player_deathmatch");
    if (spot == world)
        spot = find(world, classname, "info_player_start");
    return spot;
};

void() PutClientInServer =
{
    local entity spot;

    self.classname = "player";
    self.health = parm1;
    if (self.health <= 0)
        self.health = 100;  // parms from a game that was saved by another mod
    self.max_health = 100;
    self.takedamage = DAMAGE_AIM;
    self.solid = SOLID_SLIDEBOX;
    self.movetype = MOVETYPE_WALK;
    self.flags = FL_CLIENT | FL_JUMPRELEASED;
    self.deadflag = DEAD_NO;
    self.air_finished = time + AIR_SUPPLY;
    self.pain_finished = 0;
    self.fall_speed = 0;
    self.items = 0;
    self.weapon = 0;
    self.weaponmodel = "";
    self.currentammo = 0;
    self.effects = 0;
    self.velocity = '0 0 0';

    spot = SelectSpawnPoint();
    self.angles = spot.angles;
    self.fixangle = TRUE;       // turn the view to face the spot's way

    setmodel(self, "progs/player.mdl");
    setsize(self, VEC_HULL_MIN, VEC_HULL_MAX);
    self.view_ofs = '0 0 22';
    self.frame = FRAME_STAND_FIRST;

    // A little above the spot, so the player cannot start stuck in the floor.
    setorigin(self, spot.origin + '0 0 1');
};

/*
    Puts a dead player (or one who typed "kill") back at a start spot with
    fresh spawn parameters.
*/
void() PlayerRespawn =
{
    SetNewParms();
    PutClientInServer();
};

void() ClientConnect =
{
    bprint(PRINT_HIGH, self.netname, " entered the game\n");
};

/*
    The entity of a player who left stays in the world until another
    player takes the slot, so it is made invisible and harmless, and no
    longer counts as a player.
*/
void() ClientDisconnect =
{
    bprint(PRINT_HIGH, self.netname, " left the game with ", ftos(self.frags), " frags\n");
    self.classname = "";
    self.takedamage = DAMAGE_NO;
    self.solid = SOLID_NOT;
    self.movetype = MOVETYPE_NONE;
    setmodel(self, "");
};

void() ClientKill =
{
    if (self.deadflag != DEAD_NO)
        return;
    bprint(PRINT_MEDIUM, self.netname, " gave up\n");
    self.frags = self.frags - 1;
    PlayerRespawn();
};

/*
    A dead player comes back on a fresh press of fire or jump, and not
    sooner than a second after dying, so a key held in the fight that
    killed them does not skip the moment.
*/
void() DeadPlayerThink =
{
    if (time < self.death_time + 1)
        return;
    if (self.button0 || self.button2)
    {
        if (self.flags & FL_JUMPRELEASED)
            PlayerRespawn();
        return;
    }
    self.flags = self.flags | FL_JUMPRELEASED;
};

void() PlayerPreThink =
{
    if (self.deadflag != DEAD_NO)
    {
        DeadPlayerThink();
        return;
    }

    PlayerLiquids();
    if (self.deadflag != DEAD_NO)
        return;     // the liquid killed the player

    if (self.button2)
        PlayerJump();
    else
        self.flags = self.flags | FL_JUMPRELEASED;
};

void() PlayerPostThink =
{
    if (self.deadflag != DEAD_NO)
        return;
    PlayerLanding();
    PlayerAnimate();
};
