float health_bonus;

/* takes damage from targ's health; T_Damage named in a comment */
void(entity targ, float damage) T_Damage =
{
	local float left;
	left = targ.health - damage;
	targ.health = left;
	if (left <= 0)
		dprint("T_Damage killed\n");
};

void() worldspawn =
{
	T_Damage(self, 10);
	sound(self, 1, "misc/null.wav", 1, 0);
};
