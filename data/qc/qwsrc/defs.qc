/*
    defs.qc -- what this mod and the QuakeWorld server agree on

    The engine does not look names up in the compiled progs: it reads the
    system globals and entity fields straight out of memory by position.
    Everything between the top of this file and the markers end_sys_globals
    and end_sys_fields must therefore stay exactly as it is, in this order,
    with these names and types. The compiler stores a checksum of this
    layout in the progs, and the engine refuses progs whose checksum is not
    its own; fteqcc names the engine whose checksum it recognised.

    Add your own globals and fields below the markers, never above them.
*/

/*
==============================================================================
    System globals (written and read by the engine)
==============================================================================
*/

// The entity whose function is running, the one it touched or is used by,
// and the world entity (entity 0, the map itself).
entity      self;
entity      other;
entity      world;

// Server time in seconds, and the length of the current frame (for a
// player's own functions: the length of that player's movement command).
float       time;
float       frametime;

// A missile spawned by a player's PlayerPreThink or PostThink is put here
// so the engine moves it at once, in step with the player who fired it.
entity      newmis;

// Set to make the engine run the touch functions of every entity again.
float       force_retouch;

// Name of the running map, without "maps/" and ".bsp".
string      mapname;

// Bit field carried across levels (rune-like progress flags).
float       serverflags;

// Level statistics shown on the scoreboard.
float       total_secrets;
float       total_monsters;
float       found_secrets;
float       killed_monsters;

// Spawn parameters: sixteen numbers the engine keeps for every client while
// the map changes. SetChangeParms fills them, PutClientInServer reads them.
float       parm1, parm2, parm3, parm4, parm5, parm6, parm7, parm8;
float       parm9, parm10, parm11, parm12, parm13, parm14, parm15, parm16;

// Set by makevectors(): the three unit vectors of an angle.
vector      v_forward, v_up, v_right;

// Results of the last traceline().
float       trace_allsolid;
float       trace_startsolid;
float       trace_fraction;
vector      trace_endpos;
vector      trace_plane_normal;
float       trace_plane_dist;
entity      trace_ent;
float       trace_inopen;
float       trace_inwater;

// Receiver of the next MSG_ONE message.
entity      msg_entity;

// The functions the engine calls. Their bodies live in world.qc and
// client.qc; these lines only reserve their place in the global table.
void()      main;
void()      StartFrame;
void()      PlayerPreThink;
void()      PlayerPostThink;
void()      ClientKill;
void()      ClientConnect;
void()      PutClientInServer;
void()      ClientDisconnect;
void()      SetNewParms;
void()      SetChangeParms;

void        end_sys_globals;    // marker: system globals end here

/*
==============================================================================
    System fields (every entity has them; the engine uses them directly)
==============================================================================
*/

.float      modelindex;     // index into the model precache list, 0 = none
.vector     absmin, absmax; // world-space bounding box, kept by the engine
.float      ltime;          // local time of pushers (doors, plats)
.float      lastruntime;    // engine's own bookkeeping of movement time
.float      movetype;       // MOVETYPE_* below
.float      solid;          // SOLID_* below

.vector     origin;
.vector     oldorigin;
.vector     velocity;
.vector     angles;
.vector     avelocity;      // angular velocity, degrees per second

.string     classname;      // spawn function name, also used by find()
.string     model;
.float      frame;
.float      skin;
.float      effects;        // EF_* below

.vector     mins, maxs;     // bounding box relative to origin
.vector     size;           // maxs - mins

.void()     touch;
.void()     use;
.void()     think;
.void()     blocked;        // for pushers whose way is blocked
.float      nextthink;      // time at which think runs

.entity     groundentity;   // what a walking entity stands on

// Values the client shows in its status bar.
.float      health;
.float      frags;
.float      weapon;
.string     weaponmodel;    // view model drawn in front of the player
.float      weaponframe;
.float      currentammo;
.float      ammo_shells, ammo_nails, ammo_rockets, ammo_cells;
.float      items;

.float      takedamage;     // DAMAGE_* below
.entity     chain;          // link of findradius() results
.float      deadflag;       // DEAD_* below

.vector     view_ofs;       // eye position relative to origin

// Player input of the current frame: fire, use, jump, impulse number.
.float      button0;
.float      button1;
.float      button2;
.float      impulse;

.float      fixangle;       // TRUE sends angles to the client's view
.vector     v_angle;        // view angles of a player
.string     netname;        // player name

.entity     enemy;
.float      flags;          // FL_* below
.float      colormap;       // player colour translation
.float      team;
.float      max_health;
.float      teleport_time;  // blocks movement input until then
.float      armortype;
.float      armorvalue;
.float      waterlevel;     // 0 dry, 1 feet, 2 waist, 3 eyes under
.float      watertype;      // CONTENT_* of the liquid

.float      ideal_yaw;
.float      yaw_speed;
.entity     aiment;
.entity     goalentity;     // what movetogoal() heads for
.float      spawnflags;     // set by the level designer

.string     target;
.string     targetname;

// Damage received this frame, shown by the client as a screen flash.
.float      dmg_take;
.float      dmg_save;
.entity     dmg_inflictor;

.entity     owner;          // owner's collisions are ignored
.vector     movedir;
.string     message;        // text shown when triggered
.float      sounds;
.string     noise, noise1, noise2, noise3;

.void       end_sys_fields;     // marker: system fields end here

/*
==============================================================================
    Builtins (engine functions, called by number)
==============================================================================
*/

void(vector ang)                            makevectors     = #1;
void(entity e, vector o)                    setorigin       = #2;
void(entity e, string m)                    setmodel        = #3;
void(entity e, vector min, vector max)      setsize         = #4;
void()                                      break           = #6;
float()                                     random          = #7;   // 0 to 1
void(entity e, float chan, string samp, float vol, float atten) sound = #8;
vector(vector v)                            normalize       = #9;
void(string e, ...)                         error           = #10;
void(string e, ...)                         objerror        = #11;
float(vector v)                             vlen            = #12;
float(vector v)                             vectoyaw        = #13;
entity()                                    spawn           = #14;
void(entity e)                              remove          = #15;
void(vector v1, vector v2, float nomonsters, entity forent) traceline = #16;
entity()                                    checkclient     = #17;
entity(entity start, .string fld, string match) find        = #18;
string(string s)                            precache_sound  = #19;
string(string s)                            precache_model  = #20;
void(entity client, string s, ...)          stuffcmd        = #21;
entity(vector org, float rad)               findradius      = #22;
void(float level, string s, ...)            bprint          = #23;
void(entity client, float level, string s, ...) sprint      = #24;
void(string s, ...)                         dprint          = #25;
string(float f)                             ftos            = #26;
string(vector v)                            vtos            = #27;
void()                                      coredump        = #28;
void()                                      traceon         = #29;
void()                                      traceoff        = #30;
void(entity e)                              eprint          = #31;
float(float yaw, float dist)                walkmove        = #32;
float()                                     droptofloor     = #34;
void(float style, string value)             lightstyle      = #35;
float(float v)                              rint            = #36;
float(float v)                              floor           = #37;
float(float v)                              ceil            = #38;
float(entity e)                             checkbottom     = #40;
float(vector v)                             pointcontents   = #41;
float(float f)                              fabs            = #43;
vector(entity e, float speed)               aim             = #44;
float(string s)                             cvar            = #45;
void(string s, ...)                         localcmd        = #46;
entity(entity e)                            nextent         = #47;
void()                                      ChangeYaw       = #49;
vector(vector v)                            vectoangles     = #51;
void(float to, float f)                     WriteByte       = #52;
void(float to, float f)                     WriteChar       = #53;
void(float to, float f)                     WriteShort      = #54;
void(float to, float f)                     WriteLong       = #55;
void(float to, float f)                     WriteCoord      = #56;
void(float to, float f)                     WriteAngle      = #57;
void(float to, string s)                    WriteString     = #58;
void(float to, entity s)                    WriteEntity     = #59;
void(float step)                            movetogoal      = #67;
string(string s)                            precache_file   = #68;
void(entity e)                              makestatic      = #69;
void(string s)                              changelevel     = #70;
void(string var, string val)                cvar_set        = #72;
void(entity client, string s, ...)          centerprint     = #73;
void(vector pos, string samp, float vol, float atten) ambientsound = #74;
string(string s)                            precache_model2 = #75;
string(string s)                            precache_sound2 = #76;
string(string s)                            precache_file2  = #77;
void(entity e)                              setspawnparms   = #78;
void(entity killer, entity killed)          logfrag         = #79;  // for log files
string(entity e, string key)                infokey         = #80;  // world: serverinfo
float(string s)                             stof            = #81;
void(vector where, float set)               multicast       = #82;  // send MSG_MULTICAST

/*
==============================================================================
    Constants the engine defines
==============================================================================
*/

float   FALSE   = 0;
float   TRUE    = 1;

// .flags
float   FL_FLY          = 1;
float   FL_SWIM         = 2;
float   FL_CLIENT       = 8;    // set for players
float   FL_INWATER      = 16;   // ours: in a liquid, for splash sounds
float   FL_MONSTER      = 32;
float   FL_GODMODE      = 64;
float   FL_NOTARGET     = 128;
float   FL_ITEM         = 256;
float   FL_ONGROUND     = 512;  // kept by the engine's movement code
float   FL_PARTIALGROUND = 1024;
float   FL_WATERJUMP    = 2048; // Quake only; here teleport_time times them
float   FL_JUMPRELEASED = 4096; // ours: jump key let go since last jump

// .movetype
float   MOVETYPE_NONE   = 0;
float   MOVETYPE_WALK   = 3;    // players: engine runs walk and swim physics
float   MOVETYPE_STEP   = 4;
float   MOVETYPE_FLY    = 5;
float   MOVETYPE_TOSS   = 6;
float   MOVETYPE_PUSH   = 7;
float   MOVETYPE_NOCLIP = 8;
float   MOVETYPE_FLYMISSILE = 9;
float   MOVETYPE_BOUNCE = 10;

// .solid
float   SOLID_NOT       = 0;
float   SOLID_TRIGGER   = 1;    // touch only, never blocks
float   SOLID_BBOX      = 2;
float   SOLID_SLIDEBOX  = 3;    // players and monsters
float   SOLID_BSP       = 4;    // brush models

// .takedamage
float   DAMAGE_NO       = 0;
float   DAMAGE_YES      = 1;
float   DAMAGE_AIM      = 2;

// .deadflag
float   DEAD_NO         = 0;
float   DEAD_DYING      = 1;
float   DEAD_DEAD       = 2;
float   DEAD_RESPAWNABLE = 3;

// .watertype and pointcontents()
float   CONTENT_EMPTY   = -1;
float   CONTENT_SOLID   = -2;
float   CONTENT_WATER   = -3;
float   CONTENT_SLIME   = -4;
float   CONTENT_LAVA    = -5;
float   CONTENT_SKY     = -6;

// .effects
float   EF_BRIGHTFIELD  = 1;
float   EF_MUZZLEFLASH  = 2;
float   EF_BRIGHTLIGHT  = 4;
float   EF_DIMLIGHT     = 8;

// sound() channels; CHAN_AUTO never cuts off a sound already playing
float   CHAN_AUTO       = 0;
float   CHAN_WEAPON     = 1;
float   CHAN_VOICE      = 2;
float   CHAN_ITEM       = 3;
float   CHAN_BODY       = 4;

// sound() attenuation: how fast a sound fades with distance
float   ATTN_NONE       = 0;    // heard everywhere
float   ATTN_NORM       = 1;
float   ATTN_IDLE       = 2;
float   ATTN_STATIC     = 3;

// Write* destinations
float   MSG_BROADCAST   = 0;    // unreliable, to everyone
float   MSG_ONE         = 1;    // reliable, to msg_entity
float   MSG_ALL         = 2;    // reliable, to everyone
float   MSG_INIT        = 3;    // part of the signon of every later client
float   MSG_MULTICAST   = 4;    // collected, then sent by multicast()

// multicast() sets: everyone, those who could hear, those who could see;
// the _R forms are sent reliably
float   MULTICAST_ALL   = 0;
float   MULTICAST_PHS   = 1;
float   MULTICAST_PVS   = 2;
float   MULTICAST_ALL_R = 3;
float   MULTICAST_PHS_R = 4;
float   MULTICAST_PVS_R = 5;

// bprint() and sprint() levels; a client chooses the lowest it shows
float   PRINT_LOW       = 0;    // pickup messages
float   PRINT_MEDIUM    = 1;    // death messages
float   PRINT_HIGH      = 2;    // critical messages
float   PRINT_CHAT      = 3;    // chat, always shown

// Player bounding box: the engine's collision hull for players.
vector  VEC_HULL_MIN    = '-16 -16 -24';
vector  VEC_HULL_MAX    = '16 16 32';
