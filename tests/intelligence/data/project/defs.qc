// the entity a function runs for
entity self;
entity other;
float time;

.float health;
.vector origin;
.void() think;
.float nextthink;

// plays a sample on one of an entity's channels
void(entity e, float chan, string samp, float vol, float atten) sound = #8;
void(string s, ...) dprint = #25;

float MOVETYPE_NONE = 0;

void(entity targ, float damage) T_Damage;
